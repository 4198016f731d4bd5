/*
 * Exercises OrderedMap on both sides of its size limit: small maps that are scanned and larger
 * ones that go through the hash index. Order, equality, erasing, copying and moving are checked by
 * their results, with a constant hash to force collisions. The last two tests count probes instead
 * of measuring time, comparing awkward keys with plain ones, so the machine's speed does not
 * matter.
 */
#include "platform/base/OrderedMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CollidingKeys.h"

namespace Platform {
namespace {

// Collects the keys by iterating, which gives Keys() something independent to be compared with.
template <class Map>
std::vector<typename Map::key_type> KeysOf(const Map& map) {
    std::vector<typename Map::key_type> keys;
    for (const auto& [k, v] : map) keys.push_back(k);
    return keys;
}

TEST(OrderedMapTest, IteratesInFirstInsertionOrder) {
    OrderedMap<std::string, std::string> map{{"mode", "1"}, {"current_game_id", "g"}, {"mode", "dropped"}};
    map["mock_mode"] = "true";
    map.insert_or_assign("mode", "2");  // replaced in place
    map.try_emplace("mock_mode", "ignored");
    map.emplace("external_config_enabled", "False");
    EXPECT_EQ(KeysOf(map), (std::vector<std::string>{"mode", "current_game_id", "mock_mode", "external_config_enabled"}));
    EXPECT_EQ(map.Keys(), KeysOf(map));
    EXPECT_EQ(map.at("mode"), "2");
    EXPECT_EQ(map.at("mock_mode"), "true");
    EXPECT_THROW(map.at("absent"), std::out_of_range);
    EXPECT_EQ(map.find("absent"), map.end());
}

TEST(OrderedMapTest, EqualityIncludesTheOrder) {
    using Map = OrderedMap<int, int>;
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((Map{{1, 1}, {2, 2}}), (Map{{1, 1}, {2, 2}}));
    EXPECT_NE((Map{{1, 1}, {2, 2}}), (Map{{2, 2}, {1, 1}}));
}

// Descending keys, so that neither hash order nor key order could pass for insertion order.
OrderedMap<int64_t, int64_t> Descending(int64_t count) {
    OrderedMap<int64_t, int64_t> map;
    // Keys are multiples of 7919, so 1, 5 and k * 7919 + 1 are sure to be absent. A count of 3
    // inserts 23757, 15838, 7919 with the values -3, -2, -1.
    for (int64_t k = count; k > 0; --k) map[k * 7919] = -k;
    return map;
}

TEST(OrderedMapTest, LookupsStayRightAsTheMapGrowsAndShrinks) {
    // Up to 8 entries there is no index; the ninth builds one of 32 slots. A count of 9 therefore
    // drops the index on the erase below and builds it again when key 1 is added.
    for (int64_t count : {3, 8, 9, 300}) {
        SCOPED_TRACE(count);
        auto map = Descending(count);
        ASSERT_EQ(map.size(), size_t(count));
        for (int64_t k = 1; k <= count; ++k) {
            ASSERT_TRUE(map.contains(k * 7919));
            EXPECT_EQ(map.find(k * 7919)->second, -k);
            ASSERT_NE(map.Find(k * 7919), nullptr);
            EXPECT_EQ(*map.Find(k * 7919), -k);
            EXPECT_FALSE(map.contains(k * 7919 + 1));
            EXPECT_EQ(map.Find(k * 7919 + 1), nullptr);
        }
        EXPECT_EQ(map.begin()->first, count * 7919);

        // This key is the first entry, so erasing it moves every later entry down by one; an index
        // left as it was would fail the lookups that follow.
        EXPECT_EQ(map.erase(7919 * count), 1u);
        EXPECT_EQ(map.erase(7919 * count), 0u);
        EXPECT_FALSE(map.contains(7919 * count));
        for (int64_t k = 1; k < count; ++k) EXPECT_EQ(map.at(k * 7919), -k);
        if (count > 1) {
            EXPECT_EQ(map.begin()->first, (count - 1) * 7919);
        }
        EXPECT_EQ(map.Find(7919 * count), nullptr);
        map[1] = 1;
        *map.Find(1) += 1;  // writes in place
        EXPECT_EQ(map.at(1), 2);
        map[1] = 1;
        EXPECT_EQ(std::prev(map.end())->first, 1);
        EXPECT_EQ(map.at(1), 1);
    }
}

// Gives every key the same hash, so lookups depend on stepping through the slots and comparing
// keys.
struct OneBucket {
    size_t operator()(const std::string&) const { return 42; }
};

TEST(OrderedMapTest, KeysWhoseHashesCollideAreAllFound) {
    OrderedMap<std::string, int, OneBucket> map;
    for (int i = 0; i < 40; ++i) map[std::to_string(i)] = i;
    for (int i = 0; i < 40; ++i) EXPECT_EQ(map.at(std::to_string(i)), i);
    // With 40 entries the index has 128 slots and the keys fill 42 to 81, so this lookup passes
    // all of them before the free slot 82 ends it.
    EXPECT_FALSE(map.contains("40"));
}

TEST(OrderedMapTest, CopiesAreIndependentAndAssignmentReplacesTheWhole) {
    auto original = Descending(20);
    auto copy = original;
    copy[5] = 5;
    copy.erase(7919);
    EXPECT_FALSE(original.contains(5));
    EXPECT_TRUE(original.contains(7919));

    OrderedMap<int64_t, int64_t> small{{1, 1}};
    small = original;
    EXPECT_EQ(small, original);
    EXPECT_FALSE(small.contains(1));
    // Self-assignment must leave the entries as they are.
    small = small;
    EXPECT_EQ(small, original);

    OrderedMap<int64_t, int64_t> moved = std::move(copy);
    EXPECT_TRUE(moved.contains(5));
    EXPECT_EQ(moved.at(7919 * 20), -20);
    small = std::move(moved);
    EXPECT_EQ(small.at(5), 5);
    small.clear();
    EXPECT_TRUE(small.empty());
    EXPECT_FALSE(small.contains(5));
}

// Keys read from outside may be chosen to share the low bits of their standard hash, which would
// pile them into one cluster of the index: finding them all would then take some n * n / 2 probes.
TEST(OrderedMapTest, KeysThatShareTheirLowBitsCostNoMoreProbesThanConsecutiveOnes) {
    constexpr size_t Count = 24000;
    auto probes = [](const std::vector<int64_t>& keys) {
        OrderedMap<int64_t, int> map;
        for (int64_t key : keys) map[key] = 0;
        EXPECT_EQ(map.size(), keys.size());
        return map.ProbesToFindAll();
    };
    const size_t consecutive = probes(QvnTest::Multiples(1, Count));
    // 24000 entries end up in 65536 slots, about 37% full, so short probe runs are expected; the
    // limit is 72000 probes in all.
    EXPECT_LE(consecutive, 3 * Count);
    for (int shift : {8, 16, 32, 48}) {
        SCOPED_TRACE(shift);
        // Multiples of 65536 agree in their low 16 bits, all that a table of 65536 slots uses.
        // Unmixed, they would start at one slot and cost 24000 * 24001 / 2 = 288,012,000 probes.
        EXPECT_LE(probes(QvnTest::Multiples(int64_t(1) << shift, Count)), 2 * consecutive);
    }
}

TEST(OrderedMapTest, TextsWithOneStandardHashCostNoMoreProbesThanOtherTexts) {
    constexpr size_t Count = 24000;
    const auto colliding = QvnTest::CollidingTexts(Count);
    if (!QvnTest::StandardHashCollides(colliding)) GTEST_SKIP() << "the standard text hash is not the one these texts are made for";
    auto probes = [](const std::vector<std::string>& keys) {
        OrderedMap<std::string, int> map;
        for (const auto& key : keys) map[key] = 0;
        EXPECT_EQ(map.size(), keys.size());
        return map.ProbesToFindAll();
    };
    const size_t other = probes(QvnTest::ConsecutiveTexts(Count));
    EXPECT_LE(other, 3 * Count);
    // The map hashes the bytes with the process seed, so texts that are equal under the standard
    // hash spread out here. The factor of two leaves room for counts that vary with the seed.
    EXPECT_LE(probes(colliding), 2 * other);
}

}  // namespace
}  // namespace Platform

#include "platform/base/SeededHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>

#include "support/CollidingKeys.h"

namespace Platform {
namespace {

// The published vectors of SipHash-2-4: key 00 01 .. 0f, message 00 01 .. (length - 1).
TEST(SeededHashTest, SipHashGivesThePublishedValues) {
    struct Case {
        size_t length;
        uint64_t expected;
    };
    constexpr Case kCases[] = {
        {0, 0x726fdb47dd0e0e31ULL},
        {1, 0x74f839c593dc67fdULL},
        {8, 0x93f5f5799a932462ULL},
        {15, 0xa129ca6149be45e5ULL},
    };
    const uint64_t k0 = 0x0706050403020100ULL, k1 = 0x0f0e0d0c0b0a0908ULL;
    std::string message;
    for (int i = 0; i < 16; ++i) message.push_back(static_cast<char>(i));
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ((Detail::SipHash<2, 4>(k0, k1, std::string_view(message).substr(0, c.length))), c.expected);
    }
}

template <class Set>
size_t LongestBucket(const Set& set) {
    size_t longest = 0;
    for (size_t b = 0; b < set.bucket_count(); ++b) longest = std::max(longest, set.bucket_size(b));
    return longest;
}

// The standard containers take the hash modulo their bucket count: keys that are multiples of it
// share one bucket under the standard hash, as texts with one standard hash value do.
TEST(SeededHashTest, KeysChosenForTheStandardHashSpreadOverTheBuckets) {
    constexpr size_t Count = 24000;
    std::unordered_set<int64_t, SeededHash<int64_t>> numbers;
    numbers.reserve(Count);
    for (int64_t key : QvnTest::Multiples(int64_t(numbers.bucket_count()), Count)) numbers.insert(key);
    ASSERT_EQ(numbers.size(), Count);
    EXPECT_LE(LongestBucket(numbers), 12u);

    const auto colliding = QvnTest::CollidingTexts(Count);
    if (!QvnTest::StandardHashCollides(colliding)) GTEST_SKIP() << "the standard text hash is not the one these texts are made for";
    std::unordered_set<std::string, SeededHash<std::string>, std::equal_to<>> texts(colliding.begin(), colliding.end());
    ASSERT_EQ(texts.size(), Count);
    EXPECT_LE(LongestBucket(texts), 12u);
    EXPECT_TRUE(texts.contains(std::string_view(colliding[7])));
}

}  // namespace
}  // namespace Platform

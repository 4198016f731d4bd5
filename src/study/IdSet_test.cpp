/*
 * Runs one table of id lists through IdSet, checking ids that must be found, ids that must not,
 * and the repeat flag.
 */
#include "study/IdSet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

using Quovina::App::Study::IdSet;
using Ids = std::vector<int32_t>;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();

// Both ways of holding the ids (close together, far apart) answer alike, at the edges of the span too.
TEST(IdSetTest, HoldsExactlyTheIdsGivenAndSeesRepeats) {
    struct Case {
        const char* name;
        Ids ids;
        Ids in;
        Ids out;
        bool repeats;
    };
    // The span decides the storage: 100 to 104 spans 5, within 8 * 3 + 64 = 88, so a table is
    // used, while kMin to kMax spans 2^32 and falls to the sorted copy. Ids just outside a span
    // check the table's bounds.
    const Case kCases[] = {
        {"none", {}, {}, {0, 1, kMin, kMax}, false},
        {"close together", {104, 100, 102}, {100, 102, 104}, {99, 101, 103, 105, kMin, kMax}, false},
        {"far apart", {kMax, -7, kMin, 5}, {kMax, -7, kMin, 5}, {0, kMax - 1, kMin + 1, 6}, false},
        {"one id", {kMin}, {kMin}, {kMin + 1, kMax}, false},
        {"a repeat close together", {3, 4, 3}, {3, 4}, {2, 5}, true},
        {"a repeat far apart", {kMax, 0, kMax}, {kMax, 0}, {1}, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const IdSet set(c.ids);
        for (int32_t id : c.in) EXPECT_TRUE(set.Contains(id)) << id;
        for (int32_t id : c.out) EXPECT_FALSE(set.Contains(id)) << id;
        EXPECT_EQ(set.HasRepeats(), c.repeats);
    }
}

}  // namespace

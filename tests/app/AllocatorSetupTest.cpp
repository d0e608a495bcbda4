#include "app/process/AllocatorSetup.h"

#include <gtest/gtest.h>

namespace {

constexpr char MadviseMode[] = "always [madvise] never\n";

struct TunablesCase {
    const char* tunables;
    const char* modes;
    std::optional<std::string> startAgainWith;
};

TEST(TunablesForHugePagesTest, StartsAgainOnlyWhereHugePagesMustBeAskedForAndAreNotYet) {
    const TunablesCase cases[] = {
        {nullptr, MadviseMode, "glibc.malloc.hugetlb=1"},
        {"", MadviseMode, "glibc.malloc.hugetlb=1"},
        // Settings of whoever started the display are kept.
        {"glibc.malloc.arena_max=2", MadviseMode, "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        // Set by the first start: no second one, whatever else the setting holds.
        {"glibc.malloc.hugetlb=1", MadviseMode, std::nullopt},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", MadviseMode, std::nullopt},
        // Whoever started the display chose otherwise.
        {"glibc.malloc.hugetlb=0", MadviseMode, std::nullopt},
        // Every large block gets huge pages anyway, none can, or the system has none to give.
        {nullptr, "[always] madvise never\n", std::nullopt},
        {nullptr, "always madvise [never]\n", std::nullopt},
        {nullptr, "", std::nullopt},
    };
    for (const TunablesCase& test : cases) {
        SCOPED_TRACE(std::string(test.tunables ? test.tunables : "(unset)") + " / " + test.modes);
        EXPECT_EQ(TunablesForHugePages(test.tunables, test.modes), test.startAgainWith);
    }
}

} // namespace

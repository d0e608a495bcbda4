#include "AllocatorSetup.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <malloc.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

constexpr char TunablesVariable[] = "GLIBC_TUNABLES";
// Set for the second start, to the name the first had: it never starts again, whatever the library
// made of the setting.
constexpr char StartedAgainVariable[] = "VELTRINOX_LCD_STARTED_AGAIN";
constexpr std::string_view HugePagesTunable = "glibc.malloc.hugetlb";
constexpr char HugePageModesFile[] = "/sys/kernel/mm/transparent_hugepage/enabled";

std::string fileText(const char* path) {
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace

void KeepAllocationsInOneArena() {
    mallopt(M_ARENA_MAX, 1);
}

std::optional<std::string> TunablesForHugePages(const char* tunables, std::string_view hugePageModes) {
    if (hugePageModes.find("[madvise]") == std::string_view::npos)
        return std::nullopt;
    const std::string_view present = tunables ? tunables : "";
    if (present.find(HugePagesTunable) != std::string_view::npos)
        return std::nullopt; // set by this display's first start, or by whoever started it
    // 1: what the library maps is advised to the kernel as huge-page memory.
    std::string with(present);
    if (!with.empty())
        with += ':';
    with += HugePagesTunable;
    with += "=1";
    return with;
}

void StartWithHugePagesForLargeBlocks(char* argv[]) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // The sanitizer's allocator is its own: the setting would change nothing.
    (void)argv;
#else
    if (const char* name = std::getenv(StartedAgainVariable)) {
        // Started as /proc/self/exe, the process would be named "exe" where ps, top and pkill look.
        prctl(PR_SET_NAME, name);
        return;
    }
    const auto tunables = TunablesForHugePages(std::getenv(TunablesVariable), fileText(HugePageModesFile));
    std::string name = fileText("/proc/self/comm");
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    if (!tunables || name.empty() || setenv(TunablesVariable, tunables->c_str(), 1) != 0 ||
        setenv(StartedAgainVariable, name.c_str(), 1) != 0)
        return;
    // The running program's own file, whatever path or link it was started by.
    execv("/proc/self/exe", argv);
#endif
}

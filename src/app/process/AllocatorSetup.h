#pragma once

#include <optional>
#include <string>
#include <string_view>

// How the display's allocator is set up: first thing in main, before any thread starts.

// Has every thread allocate from the one arena that idle returns can empty. The threads that parse
// caption documents and keep the shown caption on disk would otherwise allocate from arenas of their
// own, whose free memory at the top of each heap a trim does not give back: tens of MiB a 4K display
// held after a few picture captions.
void KeepAllocationsInOneArena();

// Has large blocks come on huge pages where the system gives them only to those who ask. A picture
// caption passes through blocks of tens of MiB (its document, its text, its decoded picture), each
// mapped afresh and faulted in a 4 KiB page at a time: thousands of faults a caption, which held a
// 4K display's steps up by more than a tick each. The C library asks for transparent huge pages for
// what it maps only when GLIBC_TUNABLES says so as the program starts, so when it does not, the
// display starts itself again, at once and with the same arguments, with that setting added (once:
// the second start, marked in its environment, never starts again, and takes back the first one's
// process name). Returns when there is nothing to do or the display cannot start again (it then runs
// on as it is).
void StartWithHugePagesForLargeBlocks(char* argv[]);

// The GLIBC_TUNABLES value to start again with, given the present one (none when unset) and the
// system's transparent huge page mode (the text of /sys/kernel/mm/transparent_hugepage/enabled, the
// chosen mode in brackets): none when the mode is not "madvise" (with "always" every large block gets
// them anyway, with "never" none does) or when the setting is there already, whatever its value.
std::optional<std::string> TunablesForHugePages(const char* tunables, std::string_view hugePageModes);

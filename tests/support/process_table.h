#pragma once
// What /proc tells of other processes: whether one has ended, a parent's child by name, what one
// holds open.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace jov::test {

// True when the process is gone or a zombie waiting to be reaped.
bool IsGoneOrZombie(pid_t pid);
// The children of `parent` whose program is named `name` (as their stat lines name it) that run
// now, zombies left out.
std::vector<pid_t> ChildrenNamed(pid_t parent, const std::string& name);
// Whether every thread of the process is stopped (state T): a stop signal takes effect thread
// by thread, so a signal sent is not yet a process stopped.
bool IsStopped(pid_t pid);
// Whether a Unix socket listens at `path` now (its file alone says only that it was bound).
bool IsListeningAt(const std::filesystem::path& path);
// The links of the process's descriptors, a line each ("socket:[123]", "/dev/null", a path).
std::string OpenDescriptorLinks(pid_t pid);

}  // namespace jov::test

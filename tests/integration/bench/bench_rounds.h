#pragma once
// What the road benchmarks share: every thread of a process on the CPUs given (the round-trip
// ratios are only comparable on one CPU) and the median of a benchmark's rounds.

#include <sched.h>
#include <sys/types.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace jov::bench {

// Every thread of a process on the CPUs given; threads it starts later inherit them.
inline void SetCpus(pid_t pid, const cpu_set_t& cpus) {
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec))
        sched_setaffinity(static_cast<pid_t>(std::stol(task.path().filename().string())), sizeof(cpus),
                          &cpus);
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace jov::bench

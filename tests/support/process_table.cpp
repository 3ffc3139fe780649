#include "tests/support/process_table.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace jov::test {
namespace {

struct ProcessStat {
    std::string name;
    char state = 0;
    pid_t parent = 0;
};

// The name sits in parentheses and may hold blanks or parentheses itself: the fields after the
// last ')' are the state and the parent.
bool ReadStat(pid_t pid, ProcessStat& stat) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return false;
    const std::size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    stat.name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 1));
    return static_cast<bool>(rest >> stat.state >> stat.parent);
}

}  // namespace

bool IsGoneOrZombie(pid_t pid) {
    ProcessStat stat;
    return !ReadStat(pid, stat) || stat.state == 'Z';
}

std::vector<pid_t> ChildrenNamed(pid_t parent, const std::string& name) {
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string number = entry.path().filename().string();
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(number));
        ProcessStat stat;
        if (ReadStat(pid, stat) && stat.parent == parent && stat.name == name && stat.state != 'Z')
            children.push_back(pid);
    }
    return children;
}

std::string OpenDescriptorLinks(pid_t pid) {
    std::string links;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error))
        links += std::filesystem::read_symlink(entry.path(), error).string() + "\n";
    return links;
}

}  // namespace jov::test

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

bool IsStopped(pid_t pid) {
    std::error_code error;
    int threads = 0;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream in(task.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) return false;
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size() || line[close + 2] != 'T') return false;
        ++threads;
    }
    return threads > 0;
}

bool IsListeningAt(const std::filesystem::path& path) {
    // "Num RefCount Protocol Flags Type St Inode Path": a listening socket has the accepting
    // flag (__SO_ACCEPTCON, 0x10000) in its flags.
    constexpr unsigned long kAccepting = 0x10000;
    std::ifstream in("/proc/net/unix");
    std::string line;
    std::getline(in, line);
    const std::string wanted = path.string();
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string number, references, protocol, flags, type, state, inode, bound;
        if (!(fields >> number >> references >> protocol >> flags >> type >> state >> inode >> bound))
            continue;
        if (bound == wanted && (std::stoul(flags, nullptr, 16) & kAccepting) != 0) return true;
    }
    return false;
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

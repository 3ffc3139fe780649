#include "engine/database/kit/full_disk_folders.h"

namespace jov::database::kit {

FullDiskFolders& FullDiskFolders::Instance() {
    static FullDiskFolders folders;
    return folders;
}

void FullDiskFolders::SetTeller(Teller teller) {
    std::lock_guard hold(mutex_);
    teller_ = std::move(teller);
}

void FullDiskFolders::NoteFull(const std::string& folder) {
    Teller teller;
    {
        std::lock_guard hold(mutex_);
        any_.store(true, std::memory_order_release);
        if (!full_.insert(folder).second) return;
        teller = teller_;
    }
    if (teller) teller(folder);
}

void FullDiskFolders::NoteRoom(const std::string& folder) {
    if (!any_.load(std::memory_order_acquire)) return;
    std::lock_guard hold(mutex_);
    full_.erase(folder);
    any_.store(!full_.empty(), std::memory_order_release);
}

bool FullDiskFolders::IsFull(const std::string& folder) {
    std::lock_guard hold(mutex_);
    return full_.count(folder) > 0;
}

}  // namespace jov::database::kit

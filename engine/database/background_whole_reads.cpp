#include "engine/database/background_whole_reads.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "engine/database/database.h"
#include "engine/database/kit/encrypted_vfs.h"
#include "engine/database/whole_read.h"
#include "platform/win/win_thread.h"

namespace jov::database {

BackgroundWholeReads& BackgroundWholeReads::Get() {
    static BackgroundWholeReads reads;
    return reads;
}

BackgroundWholeReads::~BackgroundWholeReads() { Stop(); }

void BackgroundWholeReads::Queue(CVDBDatabase& owner, const std::string& file, const std::string& key) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    std::lock_guard lock(mutex_);
    // The engine is ending: nothing is answered from the file any more.
    if (stopping_) return;
    queued_.push_back({&owner, file, key, error ? 0 : size});
    if (!worker_.joinable()) worker_ = std::thread([this] { Run(); });
    changed_.notify_all();
}

void BackgroundWholeReads::Forget(const CVDBDatabase& owner) {
    std::unique_lock lock(mutex_);
    std::erase_if(queued_, [&](const Entry& entry) { return entry.owner == &owner; });
    if (running_ != &owner) return;
    runningForgotten_ = true;
    if (runningHandle_) sqlite3_interrupt(runningHandle_);
    changed_.wait(lock, [&] { return running_ != &owner; });
}

void BackgroundWholeReads::Start() {
    std::lock_guard lock(mutex_);
    started_ = true;
    changed_.notify_all();
}

void BackgroundWholeReads::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queued_.clear();
        if (runningHandle_) sqlite3_interrupt(runningHandle_);
        changed_.notify_all();
    }
    if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

bool BackgroundWholeReads::Busy() const {
    std::lock_guard lock(mutex_);
    return running_ || (started_ && !queued_.empty());
}

void BackgroundWholeReads::Run() {
    SetThreadDescription(GetCurrentThread(), L"Database Reads");
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || (started_ && !queued_.empty()); });
        if (stopping_) return;
        // The smallest first: every source with a small file is through its read soon.
        const auto next = std::min_element(queued_.begin(), queued_.end(),
                                           [](const Entry& a, const Entry& b) { return a.size < b.size; });
        const Entry entry = *next;
        queued_.erase(next);
        running_ = entry.owner;
        runningForgotten_ = false;
        lock.unlock();
        bool finished = false;
        const std::string damage = ReadWhole(entry, finished);
        lock.lock();
        // Forget waits while running_ names the owner, so the owner is still there.
        if (!runningForgotten_ && !stopping_) entry.owner->FinishWholeRead(damage, finished);
        running_ = nullptr;
        changed_.notify_all();
    }
}

std::string BackgroundWholeReads::ReadWhole(const Entry& entry, bool& finished) {
    sqlite3* handle = nullptr;
    OpenFailure failure;
    const OpenOutcome outcome = OpenDatabaseFile(entry.file, entry.key, false, &handle, &failure);
    if (outcome != OpenOutcome::Opened) {
        finished = failure.damaged;
        return failure.damaged ? failure.text : std::string();
    }
    {
        std::lock_guard lock(mutex_);
        runningHandle_ = handle;
        if (runningForgotten_ || stopping_) sqlite3_interrupt(handle);
    }
    const std::string damage = FirstDamage(handle, &finished);
    {
        std::lock_guard lock(mutex_);
        runningHandle_ = nullptr;
    }
    sqlite3_close_v2(handle);
    return damage;
}

}  // namespace jov::database

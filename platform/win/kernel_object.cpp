#include "platform/win/kernel_object.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <shared_mutex>
#include <unordered_map>

#include "platform/win/thread_id.h"

namespace jov::win {

// One per waiting thread and wait: the objects it waits on set `notified` when they change.
struct WaitBlock {
    std::mutex mutex;
    std::condition_variable changed;
    bool notified = false;
};

void KernelObject::NotifyWaiters() {
    for (WaitBlock* block : waitBlocks_) {
        std::lock_guard lock(block->mutex);
        block->notified = true;
        block->changed.notify_one();
    }
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kMaxWaitObjects = 64;

}  // namespace

DWORD WaitForObjects(KernelObject* const* objects, size_t n, bool waitAll, DWORD timeoutMs) {
    if (n == 0 || n > kMaxWaitObjects) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!objects[i]) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        if (objects[i]->WaitsAlone()) {
            if (n == 1) return objects[i]->WaitAlone(timeoutMs);
            SetLastError(ERROR_NOT_SUPPORTED);
            return WAIT_FAILED;
        }
    }

    // Waiting for all locks the distinct objects together, in address order, so that waits
    // on overlapping sets cannot deadlock each other.
    std::vector<KernelObject*> distinct;
    if (waitAll && n > 1) {
        distinct.assign(objects, objects + n);
        std::sort(distinct.begin(), distinct.end());
        if (std::adjacent_find(distinct.begin(), distinct.end()) != distinct.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
    }

    WaitBlock block;
    std::array<WaitContext, kMaxWaitObjects> contexts;
    const DWORD self = GetCurrentThreadId();

    // Register with every object before the first look, so that no change is missed. A single
    // object that is already signalled is taken at once.
    for (size_t i = 0; i < n; ++i) {
        std::lock_guard lock(objects[i]->mutex_);
        contexts[i].threadId = self;
        objects[i]->OnWaitBegin(contexts[i]);
        if (n == 1 && objects[i]->IsSignaledFor(contexts[i])) {
            DWORD how = objects[i]->AcquireFor(contexts[i]);
            objects[i]->OnWaitEnd(contexts[i]);
            return how;
        }
        objects[i]->waitBlocks_.push_back(&block);
    }

    auto tryAcquire = [&]() -> DWORD {
        if (distinct.empty()) {
            for (size_t i = 0; i < n; ++i) {
                std::lock_guard lock(objects[i]->mutex_);
                if (objects[i]->IsSignaledFor(contexts[i])) {
                    return static_cast<DWORD>(objects[i]->AcquireFor(contexts[i]) + i);
                }
            }
            return WAIT_TIMEOUT;
        }
        for (auto* o : distinct) o->mutex_.lock();
        bool ready = true;
        for (size_t i = 0; i < n && ready; ++i) ready = objects[i]->IsSignaledFor(contexts[i]);
        DWORD result = WAIT_TIMEOUT;
        if (ready) {
            result = WAIT_OBJECT_0;
            for (size_t i = 0; i < n; ++i) {
                if (objects[i]->AcquireFor(contexts[i]) == WAIT_ABANDONED && result == WAIT_OBJECT_0) {
                    result = static_cast<DWORD>(WAIT_ABANDONED_0 + i);
                }
            }
        }
        for (auto it = distinct.rbegin(); it != distinct.rend(); ++it) (*it)->mutex_.unlock();
        return result;
    };

    const bool forever = timeoutMs == INFINITE;
    const auto deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    DWORD result;
    for (;;) {
        result = tryAcquire();
        if (result != WAIT_TIMEOUT) break;
        std::unique_lock lock(block.mutex);
        if (forever) {
            block.changed.wait(lock, [&] { return block.notified; });
        } else if (!block.changed.wait_until(lock, deadline, [&] { return block.notified; })) {
            break;
        }
        block.notified = false;
    }

    for (size_t i = 0; i < n; ++i) {
        std::lock_guard lock(objects[i]->mutex_);
        objects[i]->OnWaitEnd(contexts[i]);
        auto& blocks = objects[i]->waitBlocks_;
        blocks.erase(std::find(blocks.begin(), blocks.end(), &block));
    }
    return result;
}

namespace {

struct HandleTable {
    std::shared_mutex mutex;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
    // A range of its own, apart from the numbers of the layer's other handle tables (registry
    // keys, file searches), so a handle of one kind is never mistaken for another's object.
    std::uintptr_t next = 0x40000000;
};

// Never destroyed: threads still running while the process exits may close handles.
HandleTable& Table() {
    static auto* table = new HandleTable;
    return *table;
}

}  // namespace

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
    auto& t = Table();
    std::unique_lock lock(t.mutex);
    std::uintptr_t id = t.next;
    t.next += 4;
    t.objects.emplace(id, std::move(object));
    return reinterpret_cast<HANDLE>(id);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle) {
    auto& t = Table();
    std::shared_lock lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second;
}

std::shared_ptr<KernelObject> RemoveHandle(HANDLE handle) {
    auto& t = Table();
    std::shared_ptr<KernelObject> object;
    {
        std::unique_lock lock(t.mutex);
        auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
        if (it == t.objects.end()) return nullptr;
        object = std::move(it->second);
        t.objects.erase(it);
    }
    return object;  // released outside the table's lock: a thread object may join here
}

}  // namespace jov::win

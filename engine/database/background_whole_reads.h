#pragma once
// The whole reads of database files that no source's open waits for. One worker thread reads one
// file at a time, the smallest first, each through a connection of its own that it closes after:
// neither the process-wide open lock nor the file's own connection is held meanwhile, so every
// source opens and answers while a large history is read. Reads start once Start is called (the
// engine calls it once its sources are open); each tells its owner what it found.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;
class CVDBDatabase;

namespace jov::database {

class BackgroundWholeReads {
  public:
    // The process's one set of reads.
    static BackgroundWholeReads& Get();
    ~BackgroundWholeReads();
    BackgroundWholeReads(const BackgroundWholeReads&) = delete;
    BackgroundWholeReads& operator=(const BackgroundWholeReads&) = delete;

    // Queues the whole read of the owner's open file, opened with `key` (kept for that open only).
    void Queue(CVDBDatabase& owner, const std::string& file, const std::string& key);
    // The owner closes or replaces its file: its read is dropped, or stopped when it runs; returns
    // once the read no longer touches the owner.
    void Forget(const CVDBDatabase& owner);
    // Lets the queued reads, and every later one, run.
    void Start();
    // Stops the running read and ends the worker (at the engine's end); owners are told nothing,
    // so that no file whose read did not end is taken as sound.
    void Stop();
    // Whether a read is queued or running.
    bool Busy() const;

  private:
    BackgroundWholeReads() = default;

    struct Entry {
        CVDBDatabase* owner = nullptr;
        std::string file;
        std::string key;
        std::uintmax_t size = 0;
    };
    void Run();
    // Reads the entry's file whole; SQLite's words for the damage found, empty when none was;
    // `finished` whether the read went through the whole file.
    std::string ReadWhole(const Entry& entry, bool& finished);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Entry> queued_;
    const CVDBDatabase* running_ = nullptr;
    sqlite3* runningHandle_ = nullptr;
    bool runningForgotten_ = false;
    bool started_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace jov::database

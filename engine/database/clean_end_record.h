#pragma once
// What the engine's last run left of its database files. At a clean end the engine writes a
// marker under its data root that lists every database file closed soundly in that run, with the
// size and modification time the close left; the next start reads the marker and removes it at
// once, so that a run that ends without writing it again (a crash, a kill) leaves none. A file
// found as the marker lists it was closed sound and nothing has written it since: it opens
// without being read whole. Any other existing file is read whole once (see OpenLocalDatabase).

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace jov::database {

class CleanEndRecord {
  public:
    // The process's one record.
    static CleanEndRecord& Get();

    // At the engine's start, before any database opens: reads the marker and removes it. False
    // when there was none (the last run did not end cleanly, or there was no last run).
    bool Take(const std::filesystem::path& marker);
    // Whether Take was called: a program that never takes a record reads every existing file
    // whole at its open.
    bool Taken() const;
    // At a clean end, once the databases are closed: writes the marker with every file closed
    // soundly in this run and every file the last marker listed that this run did not open.
    // Nothing is written when Take was never called. False when the marker could not be written.
    bool Write(const std::filesystem::path& marker);

    // The open of an existing file: true when it is as the record lists it (and no journal
    // beside it holds anything). Either way it is no longer listed: it is open now.
    bool TakeIfUnchanged(const std::string& file);
    // The close of a file database: it is listed as it is now.
    void NoteClosed(const std::string& file);

    // For tests: forgets everything, as a process that never took a record.
    void Reset();

  private:
    struct Stamp {
        std::uintmax_t size = 0;
        std::int64_t modified = 0;  // ticks of the file clock
        bool operator==(const Stamp&) const = default;
    };
    static bool StampOf(const std::string& file, Stamp& stamp);

    mutable std::mutex mutex_;
    bool taken_ = false;
    std::map<std::string, Stamp> files_;
};

}  // namespace jov::database

#include "engine/database/clean_end_record.h"

#include <fstream>
#include <sstream>

namespace jov::database {

namespace {

namespace fs = std::filesystem;

// The first line of a marker: a later version that writes another form can tell.
constexpr const char* kMarkerHeading = "jov clean end 1";

// A journal beside the file: some connection has not closed it since.
bool HasJournal(const std::string& file) {
    std::error_code error;
    for (const char* suffix : {"-wal", "-journal"})
        if (fs::exists(file + suffix, error)) return true;
    return false;
}

}  // namespace

CleanEndRecord& CleanEndRecord::Get() {
    static CleanEndRecord record;
    return record;
}

bool CleanEndRecord::StampOf(const std::string& file, Stamp& stamp) {
    std::error_code error;
    stamp.size = fs::file_size(file, error);
    if (error) return false;
    const auto modified = fs::last_write_time(file, error);
    if (error) return false;
    stamp.modified = static_cast<std::int64_t>(modified.time_since_epoch().count());
    return true;
}

bool CleanEndRecord::Take(const fs::path& marker) {
    std::map<std::string, Stamp> listed;
    bool found = false;
    {
        std::ifstream in(marker, std::ios::binary);
        std::string line;
        found = in && std::getline(in, line) && line == kMarkerHeading;
        while (found && std::getline(in, line)) {
            std::istringstream fields(line);
            Stamp stamp;
            std::string file;
            if (fields >> stamp.size >> stamp.modified && fields.get() == '\t' &&
                std::getline(fields, file) && !file.empty())
                listed[file] = stamp;
        }
    }
    std::error_code error;
    fs::remove(marker, error);
    // A marker that stays would vouch for files after a crash of this run: then it vouches for none.
    if (error && fs::exists(marker)) listed.clear();
    std::lock_guard lock(mutex_);
    taken_ = true;
    files_ = std::move(listed);
    return found;
}

bool CleanEndRecord::Taken() const {
    std::lock_guard lock(mutex_);
    return taken_;
}

bool CleanEndRecord::Write(const fs::path& marker) {
    std::lock_guard lock(mutex_);
    if (!taken_) return false;
    // Written whole beside it, then put in its place: a marker is never read half written.
    fs::path part = marker;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << kMarkerHeading << '\n';
        for (const auto& [file, stamp] : files_)
            out << stamp.size << '\t' << stamp.modified << '\t' << file << '\n';
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            fs::remove(part, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(part, marker, error);
    if (error) fs::remove(part, error);
    return fs::exists(marker);
}

bool CleanEndRecord::TakeIfUnchanged(const std::string& file) {
    std::lock_guard lock(mutex_);
    const auto listed = files_.find(file);
    if (listed == files_.end()) return false;
    const Stamp closed = listed->second;
    files_.erase(listed);
    Stamp now;
    return StampOf(file, now) && now == closed && !HasJournal(file);
}

void CleanEndRecord::NoteClosed(const std::string& file) {
    if (!Taken()) return;
    Stamp stamp;
    const bool known = StampOf(file, stamp) && !HasJournal(file);
    std::lock_guard lock(mutex_);
    if (known)
        files_[file] = stamp;
    else
        files_.erase(file);
}

void CleanEndRecord::Reset() {
    std::lock_guard lock(mutex_);
    taken_ = false;
    files_.clear();
}

}  // namespace jov::database

#include "engine/providers/jov2/package_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// The largest package member taken: far above the whole-market lists (a few tens of MB).
constexpr size_t kMaxMemberBytes = 512u * 1024 * 1024;

}  // namespace

bool ReadPackageMembers(std::string_view bytes,
                        const std::function<void(const CString& name, const CString& content)>& onMember) {
    std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), &archive_read_free);
    if (!reader) return false;
    archive_read_support_format_zip(reader.get());
    archive_read_support_filter_all(reader.get());
    if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) return false;
    archive_entry* entry = nullptr;
    std::string content;
    for (;;) {
        const int status = archive_read_next_header(reader.get(), &entry);
        if (status == ARCHIVE_EOF) return true;
        if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return false;
        if (!archive_entry_size_is_set(entry) || archive_entry_size(entry) <= 0) continue;
        // The declared size only reserves room, up to the cap: a member is read as far as its
        // data goes, and a member larger than any package file makes the package unreadable.
        const auto declared = static_cast<size_t>(archive_entry_size(entry));
        content.clear();
        content.reserve(std::min(declared, kMaxMemberBytes));
        char chunk[64 * 1024];
        for (;;) {
            const la_ssize_t read = archive_read_data(reader.get(), chunk, sizeof chunk);
            if (read < 0) return false;
            if (read == 0) break;
            if (content.size() + static_cast<size_t>(read) > kMaxMemberBytes) return false;
            content.append(chunk, static_cast<size_t>(read));
        }
        const char* name = archive_entry_pathname(entry);
        onMember(CString(name ? name : ""), CString(content));
    }
}

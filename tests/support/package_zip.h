#pragma once
// Zip packages for the tests of the own data service: members given as name and bytes, or
// read from tests/data/owndata/, written with libarchive's zip writer in memory.

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace jov::test {

using PackageMembers = std::vector<std::pair<std::string, std::string>>;

inline std::string BuildZipPackage(const PackageMembers& members) {
    std::vector<char> buffer(1 << 16);
    size_t used = 0;
    for (int attempt = 0; attempt < 8; ++attempt) {
        archive* writer = archive_write_new();
        archive_write_set_format_zip(writer);
        if (archive_write_open_memory(writer, buffer.data(), buffer.size(), &used) != ARCHIVE_OK)
            throw std::runtime_error("zip writer");
        bool fits = true;
        for (const auto& [name, bytes] : members) {
            archive_entry* entry = archive_entry_new();
            archive_entry_set_pathname(entry, name.c_str());
            archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            fits = archive_write_header(writer, entry) == ARCHIVE_OK &&
                   archive_write_data(writer, bytes.data(), bytes.size()) ==
                       static_cast<la_ssize_t>(bytes.size());
            archive_entry_free(entry);
            if (!fits) break;
        }
        fits = fits && archive_write_close(writer) == ARCHIVE_OK;
        archive_write_free(writer);
        if (fits) return std::string(buffer.data(), used);
        buffer.resize(buffer.size() * 4);  // the memory writer needs the whole archive's room
    }
    throw std::runtime_error("zip package too large");
}

inline std::string ReadOwnDataFile(const std::string& name) {
    std::ifstream in(std::filesystem::path(JOV_TEST_DATA_DIR) / "owndata" / name, std::ios::binary);
    if (!in) throw std::runtime_error("missing test file " + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace jov::test

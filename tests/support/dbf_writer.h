#pragma once
// Writes small DBF tables with CDX compound indexes for tests, as Visual FoxPro lays them out:
// the header with its language-driver byte, column descriptors, a hidden null-flags column when
// a column may hold nulls, and per tag a B-tree whose leaves are compressed (duplicate leading
// bytes and trailing blanks left out). Written from the file formats alone; it shares nothing
// with the engine's reader.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace jov::test {

struct DbfColumnDef {
    std::string name;
    char type = 'C';
    int length = 10;
    int decimals = 0;
    bool nullable = false;
};

class DbfWriter {
  public:
    explicit DbfWriter(std::vector<DbfColumnDef> columns, std::uint8_t languageDriver = 0x03);

    // One record: a value per column (raw bytes, blank-padded or cut to the column's width;
    // numbers are right-aligned), nullopt for a null.
    void AddRecord(const std::vector<std::optional<std::string>>& values);
    // An index tag ordered by the values of one column; a descending tag keeps its keys from the
    // highest to the lowest, with the header's order word set to 1.
    void AddTag(const std::string& tagName, const std::string& columnName, bool descending = false);

    // Writes file.dbf, and file.cdx when a tag was added (file without extension).
    void Write(const std::filesystem::path& fileWithoutExtension) const;

    std::size_t RecordCount() const { return records_.size(); }

  private:
    std::vector<char> DbfBytes() const;
    std::vector<char> CdxBytes() const;

    std::vector<DbfColumnDef> columns_;
    std::uint8_t languageDriver_;
    std::vector<std::string> records_;  // whole record bytes, deletion flag first
    struct Tag {
        std::string name, column;
        bool descending = false;
    };
    std::vector<Tag> tags_;
};

}  // namespace jov::test

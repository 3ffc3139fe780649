#pragma once
// CDbfTable: one DBF table read into memory: its header, column list and records. The open
// checks every count and offset against the file's size, so a damaged file fails its open and
// no read ever goes past the end of what was read. Texts are decoded by the code page that the
// header's language-driver byte marks.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace jov::xbase {

struct DbfColumn {
    std::string name;  // upper case, as stored
    char type = 'C';
    std::uint32_t offset = 0;  // within the record, after the deletion flag byte
    std::uint8_t length = 0;
    std::uint8_t decimals = 0;
    int nullBit = -1;  // bit in the null-flags column, -1 when the column cannot hold a null
};

class CDbfTable {
  public:
    // Reads and checks the file; nullopt when it is missing, unreadable or damaged.
    static std::optional<CDbfTable> Open(const std::filesystem::path& file);

    std::uint32_t RecordCount() const { return recordCount_; }
    const std::vector<DbfColumn>& Columns() const { return columns_; }
    // The column of a name in any letter case, or null.
    const DbfColumn* FindColumn(std::string_view name) const;
    // Its place in Columns(), or -1.
    int FindColumnIndex(std::string_view name) const;
    // The raw bytes of a column in record 1..RecordCount().
    std::string_view RawBytes(std::uint32_t record, const DbfColumn& column) const;
    bool IsNull(std::uint32_t record, const DbfColumn& column) const;
    bool IsDeleted(std::uint32_t record) const;
    // Bytes of the table's code page as UTF-8.
    std::string DecodeText(std::string_view raw) const;
    // Bytes of the table's code page as wide text.
    std::wstring DecodeWide(std::string_view raw) const;
    int CodePage() const { return codePage_; }

  private:
    const char* RecordStart(std::uint32_t record) const;

    std::vector<char> bytes_;
    std::uint32_t recordCount_ = 0;
    std::uint32_t headerLength_ = 0;
    std::uint32_t recordLength_ = 0;
    int codePage_ = 1252;
    std::vector<DbfColumn> columns_;
    std::unordered_map<std::string, int> columnIndex_;  // upper-cased name -> place
    int nullFlagsColumn_ = -1;                          // index of the hidden null-flags column, -1 when none
};

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& file, std::vector<char>& bytes);
// The file itself, or the one whose path matches it without regard to letter case (a database
// copied from Windows holds SI_CI.DBF); empty when neither exists.
std::filesystem::path FindFileIgnoringCase(const std::filesystem::path& file);

}  // namespace jov::xbase

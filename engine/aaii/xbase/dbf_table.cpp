#include "engine/aaii/xbase/dbf_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/aaii/xbase/byte_order.h"
#include "engine/aaii/xbase/code_page.h"

namespace jov::xbase {
namespace {

constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kDescriptorSize = 32;
constexpr char kDescriptorEnd = 0x0D;
constexpr std::uint8_t kNullableFlag = 0x02;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool ReadWholeFile(const std::filesystem::path& file, std::vector<char>& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.seekg(0, std::ios::beg);
    return size == 0 || static_cast<bool>(in.read(bytes.data(), size));
}

std::filesystem::path FindFileIgnoringCase(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::is_regular_file(file, error)) return file;
    // Walk the path from its root, matching each part that does not exist as written.
    std::filesystem::path found = file.root_path();
    for (const auto& part : file.relative_path()) {
        std::filesystem::path next = found / part;
        if (!std::filesystem::exists(next, error)) {
            next.clear();
            const std::filesystem::path folder = found.empty() ? std::filesystem::path(".") : found;
            for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
                if (EqualsIgnoringCase(entry.path().filename().string(), part.string())) {
                    next = entry.path();
                    break;
                }
            }
            if (next.empty()) return {};
        }
        found = next;
    }
    return std::filesystem::is_regular_file(found, error) ? found : std::filesystem::path();
}

std::optional<CDbfTable> CDbfTable::Open(const std::filesystem::path& file) {
    CDbfTable table;
    if (!ReadWholeFile(file, table.bytes_) || table.bytes_.size() < kHeaderSize + 1) return std::nullopt;
    const char* data = table.bytes_.data();
    const std::size_t size = table.bytes_.size();
    table.recordCount_ = Le32(data + 4);
    table.headerLength_ = Le16(data + 8);
    table.recordLength_ = Le16(data + 10);
    table.codePage_ = CodePageOfDriver(static_cast<std::uint8_t>(data[29]));
    if (table.headerLength_ > size || table.recordLength_ == 0) return std::nullopt;

    // Column descriptors up to the terminator, all inside the header.
    std::uint32_t offset = 1;
    int nullableCount = 0;
    for (std::size_t at = kHeaderSize;; at += kDescriptorSize) {
        if (at >= table.headerLength_) return std::nullopt;
        if (data[at] == kDescriptorEnd) break;
        if (at + kDescriptorSize > table.headerLength_) return std::nullopt;
        DbfColumn column;
        const char* d = data + at;
        column.name.assign(d, strnlen(d, 11));
        column.type = static_cast<char>(std::toupper(static_cast<unsigned char>(d[11])));
        column.length = static_cast<std::uint8_t>(d[16]);
        column.decimals = static_cast<std::uint8_t>(d[17]);
        column.offset = offset;
        if ((static_cast<std::uint8_t>(d[18]) & kNullableFlag) != 0) column.nullBit = nullableCount++;
        offset += column.length;
        table.columns_.push_back(std::move(column));
    }
    if (offset != table.recordLength_) return std::nullopt;
    for (std::size_t i = 0; i < table.columns_.size(); ++i) {
        std::string key = table.columns_[i].name;
        for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        table.columnIndex_.emplace(key, static_cast<int>(i));
    }
    // The records must all be there; a trailing end-of-file byte may follow them.
    const std::uint64_t needed = static_cast<std::uint64_t>(table.headerLength_) +
                                 static_cast<std::uint64_t>(table.recordCount_) * table.recordLength_;
    if (needed > size) return std::nullopt;
    for (std::size_t i = 0; i < table.columns_.size(); ++i) {
        const DbfColumn& column = table.columns_[i];
        if (column.type == '0' && EqualsIgnoringCase(column.name, "_NullFlags")) {
            if (static_cast<int>(column.length) * 8 < nullableCount) return std::nullopt;
            table.nullFlagsColumn_ = static_cast<int>(i);
        }
    }
    return table;
}

const DbfColumn* CDbfTable::FindColumn(std::string_view name) const {
    const int index = FindColumnIndex(name);
    return index < 0 ? nullptr : &columns_[index];
}

int CDbfTable::FindColumnIndex(std::string_view name) const {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto found = columnIndex_.find(key);
    return found == columnIndex_.end() ? -1 : found->second;
}

const char* CDbfTable::RecordStart(std::uint32_t record) const {
    return bytes_.data() + headerLength_ + static_cast<std::size_t>(record - 1) * recordLength_;
}

std::string_view CDbfTable::RawBytes(std::uint32_t record, const DbfColumn& column) const {
    if (record < 1 || record > recordCount_) return {};
    return {RecordStart(record) + column.offset, column.length};
}

bool CDbfTable::IsNull(std::uint32_t record, const DbfColumn& column) const {
    if (column.nullBit < 0 || nullFlagsColumn_ < 0 || record < 1 || record > recordCount_) return false;
    const char* flags = RecordStart(record) + columns_[nullFlagsColumn_].offset;
    const auto byte = static_cast<unsigned char>(flags[column.nullBit / 8]);
    return (byte >> (column.nullBit % 8)) & 1;
}

bool CDbfTable::IsDeleted(std::uint32_t record) const {
    return record >= 1 && record <= recordCount_ && *RecordStart(record) == '*';
}

std::string CDbfTable::DecodeText(std::string_view raw) const { return DecodeSingleByte(raw, codePage_); }

std::wstring CDbfTable::DecodeWide(std::string_view raw) const {
    return DecodeSingleByteWide(raw, codePage_);
}

}  // namespace jov::xbase

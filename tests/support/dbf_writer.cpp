#include "tests/support/dbf_writer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace jov::test {
namespace {

constexpr std::size_t kNode = 512;
constexpr std::size_t kTagHeader = 1024;
constexpr std::size_t kLeafInfoStart = 24;
constexpr int kRecordBits = 16, kDuplicateBits = 8, kTrailBits = 8, kInfoBytes = 4;

void PutLe(std::vector<char>& out, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutBe32(std::vector<char>& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * (3 - i))) & 0xFF);
}

struct Entry {
    std::string key;
    std::uint32_t record;
};

// One tree in the file: header at the current end, then its nodes; returns the header offset.
std::uint32_t AppendTree(std::vector<char>& file, std::vector<Entry> entries, std::size_t keyLength,
                         bool descending = false) {
    std::sort(entries.begin(), entries.end(), [descending](const Entry& a, const Entry& b) {
        if (a.key != b.key) return descending ? a.key > b.key : a.key < b.key;
        return a.record < b.record;
    });
    const std::uint32_t header = static_cast<std::uint32_t>(file.size());
    file.resize(file.size() + kTagHeader, 0);
    PutLe(file, header + 4, 0xFFFFFFFF, 4);
    PutLe(file, header + 12, keyLength, 2);
    file[header + 14] = 0x60;  // compact, compound
    PutLe(file, header + 502, descending ? 1 : 0, 2);

    // Leaves, filled while the key bytes and the entry infos fit.
    struct Node {
        std::uint32_t offset;
        std::string lastKey;
        std::uint32_t lastRecord;
    };
    std::vector<Node> level;
    std::size_t next = 0;
    do {
        const std::uint32_t offset = static_cast<std::uint32_t>(file.size());
        file.resize(file.size() + kNode, 0);
        char* node = file.data() + offset;
        std::size_t keyEnd = kNode, count = 0;
        std::string previous;
        while (next < entries.size()) {
            const std::string& key = entries[next].key;
            std::size_t duplicates = 0;
            while (duplicates < previous.size() && duplicates < key.size() &&
                   previous[duplicates] == key[duplicates])
                ++duplicates;
            std::size_t trailing = 0;
            while (trailing < key.size() - duplicates && key[key.size() - 1 - trailing] == ' ') ++trailing;
            const std::size_t stored = key.size() - duplicates - trailing;
            if (keyEnd - stored < kLeafInfoStart + (count + 1) * kInfoBytes) break;
            keyEnd -= stored;
            std::memcpy(node + keyEnd, key.data() + duplicates, stored);
            const std::uint64_t info =
                entries[next].record | (static_cast<std::uint64_t>(duplicates) << kRecordBits) |
                (static_cast<std::uint64_t>(trailing) << (kRecordBits + kDuplicateBits));
            for (int b = 0; b < kInfoBytes; ++b)
                node[kLeafInfoStart + count * kInfoBytes + b] = static_cast<char>((info >> (8 * b)) & 0xFF);
            previous = key;
            ++count;
            ++next;
        }
        if (count == 0 && next < entries.size()) throw std::runtime_error("key too long for a leaf");
        PutLe(file, offset, 2, 2);
        PutLe(file, offset + 2, count, 2);
        PutLe(file, offset + 4, 0xFFFFFFFF, 4);
        PutLe(file, offset + 8, 0xFFFFFFFF, 4);
        PutLe(file, offset + 12, keyEnd - kLeafInfoStart - count * kInfoBytes, 2);
        PutLe(file, offset + 14, 0xFFFF, 4);
        file[offset + 18] = static_cast<char>(0xFF);
        file[offset + 19] = static_cast<char>(0xFF);
        file[offset + 20] = kRecordBits;
        file[offset + 21] = kDuplicateBits;
        file[offset + 22] = kTrailBits;
        file[offset + 23] = kInfoBytes;
        if (!level.empty()) {
            PutLe(file, level.back().offset + 8, offset, 4);
            PutLe(file, offset + 4, level.back().offset, 4);
        }
        level.push_back({offset, count ? entries[next - 1].key : std::string(keyLength, ' '),
                         count ? entries[next - 1].record : 0});
    } while (next < entries.size());

    // Interior levels until one node holds the whole tree: each entry names a child by its
    // highest key.
    const std::size_t perNode = (kNode - 12) / (keyLength + 8);
    while (level.size() > 1) {
        std::vector<Node> upper;
        for (std::size_t first = 0; first < level.size(); first += perNode) {
            const std::size_t count = std::min(perNode, level.size() - first);
            const std::uint32_t offset = static_cast<std::uint32_t>(file.size());
            file.resize(file.size() + kNode, 0);
            PutLe(file, offset, 0, 2);
            PutLe(file, offset + 2, count, 2);
            PutLe(file, offset + 4, 0xFFFFFFFF, 4);
            PutLe(file, offset + 8, 0xFFFFFFFF, 4);
            for (std::size_t i = 0; i < count; ++i) {
                const Node& child = level[first + i];
                const std::size_t at = offset + 12 + i * (keyLength + 8);
                std::memcpy(file.data() + at, child.lastKey.data(), keyLength);
                PutBe32(file, at + keyLength, child.lastRecord);
                PutBe32(file, at + keyLength + 4, child.offset);
            }
            if (!upper.empty()) {
                PutLe(file, upper.back().offset + 8, offset, 4);
                PutLe(file, offset + 4, upper.back().offset, 4);
            }
            upper.push_back({offset, level[first + count - 1].lastKey, level[first + count - 1].lastRecord});
        }
        level = std::move(upper);
    }
    PutLe(file, header, level.front().offset, 4);
    file[level.front().offset] = static_cast<char>(file[level.front().offset] | 1);  // root
    return header;
}

}  // namespace

DbfWriter::DbfWriter(std::vector<DbfColumnDef> columns, std::uint8_t languageDriver)
    : columns_(std::move(columns)), languageDriver_(languageDriver) {}

void DbfWriter::AddRecord(const std::vector<std::optional<std::string>>& values) {
    std::string record(" ");
    std::string nullFlags;
    int nullBit = 0;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const DbfColumnDef& column = columns_[i];
        std::string value = i < values.size() && values[i] ? *values[i] : std::string();
        value.resize(std::min<std::size_t>(value.size(), column.length));
        const std::string padding(column.length - value.size(), ' ');
        record += (column.type == 'N' || column.type == 'F') ? padding + value : value + padding;
        if (column.nullable) {
            if (nullBit % 8 == 0) nullFlags += '\0';
            if (i >= values.size() || !values[i])
                nullFlags.back() = static_cast<char>(nullFlags.back() | (1 << (nullBit % 8)));
            ++nullBit;
        }
    }
    records_.push_back(record + nullFlags);
}

void DbfWriter::AddTag(const std::string& tagName, const std::string& columnName, bool descending) {
    tags_.push_back({tagName, columnName, descending});
}

std::vector<char> DbfWriter::DbfBytes() const {
    std::vector<DbfColumnDef> all = columns_;
    const int nullable = static_cast<int>(
        std::count_if(columns_.begin(), columns_.end(), [](const auto& c) { return c.nullable; }));
    if (nullable > 0) all.push_back({"_NullFlags", '0', (nullable + 7) / 8, 0, false});
    std::size_t recordLength = 1;
    for (const auto& column : all) recordLength += column.length;
    const std::size_t headerLength = 32 + 32 * all.size() + 1;
    std::vector<char> out(headerLength + records_.size() * recordLength + 1, 0);
    out[0] = nullable > 0 ? 0x30 : 0x03;
    out[1] = 124, out[2] = 3, out[3] = 15;
    PutLe(out, 4, records_.size(), 4);
    PutLe(out, 8, headerLength, 2);
    PutLe(out, 10, recordLength, 2);
    out[29] = static_cast<char>(languageDriver_);
    std::size_t offset = 1;
    for (std::size_t i = 0; i < all.size(); ++i) {
        char* d = out.data() + 32 + 32 * i;
        std::memcpy(d, all[i].name.data(), std::min<std::size_t>(all[i].name.size(), 10));
        d[11] = all[i].type;
        PutLe(out, 32 + 32 * i + 12, offset, 4);
        d[16] = static_cast<char>(all[i].length);
        d[17] = static_cast<char>(all[i].decimals);
        if (all[i].nullable) d[18] = 0x02;
        if (all[i].type == '0') d[18] = 0x05;
        offset += all[i].length;
    }
    out[headerLength - 1] = 0x0D;
    for (std::size_t r = 0; r < records_.size(); ++r) {
        std::string record = records_[r];
        record.resize(recordLength, '\0');
        std::memcpy(out.data() + headerLength + r * recordLength, record.data(), recordLength);
    }
    out.back() = 0x1A;
    return out;
}

std::vector<char> DbfWriter::CdxBytes() const {
    // The tag directory (one header and one leaf) opens the file; the tags follow it. They are
    // built first in their own buffer from offset 0 and moved up by the directory's size.
    std::vector<char> file;
    std::vector<Entry> directory;
    std::vector<char> tagsPart;
    std::vector<std::uint32_t> headers;
    for (const Tag& tag : tags_) {
        std::size_t offset = 1, length = 0;
        for (const auto& column : columns_) {
            if (column.name == tag.column) {
                length = column.length;
                break;
            }
            offset += column.length;
        }
        if (length == 0) throw std::runtime_error("no column " + tag.column);
        std::vector<Entry> entries;
        for (std::size_t r = 0; r < records_.size(); ++r)
            entries.push_back({records_[r].substr(offset, length), static_cast<std::uint32_t>(r + 1)});
        headers.push_back(AppendTree(tagsPart, std::move(entries), length, tag.descending));
    }
    const std::uint32_t base = kTagHeader + kNode;
    for (std::size_t i = 0; i < tags_.size(); ++i) {
        std::string name = tags_[i].name;
        name.resize(10, ' ');
        directory.push_back({name, base + headers[i]});
    }
    AppendTree(file, directory, 10);
    if (file.size() != base) throw std::runtime_error("tag directory larger than one leaf");
    // Shift the tags' own offsets (headers' root pointers, siblings, children) by the base.
    for (std::size_t h = 0; h < headers.size(); ++h) {
        const std::size_t at = headers[h];
        const auto shift = [&](std::size_t pos, bool bigEndian) {
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i)
                v |= static_cast<std::uint32_t>(static_cast<unsigned char>(tagsPart[pos + i]))
                     << (bigEndian ? 8 * (3 - i) : 8 * i);
            if (v == 0xFFFFFFFF) return;
            v += base;
            if (bigEndian)
                PutBe32(tagsPart, pos, v);
            else
                PutLe(tagsPart, pos, v, 4);
        };
        shift(at, false);
        const std::size_t keyLength = static_cast<unsigned char>(tagsPart[at + 12]) |
                                      (static_cast<unsigned char>(tagsPart[at + 13]) << 8);
        const std::size_t end = h + 1 < headers.size() ? headers[h + 1] : tagsPart.size();
        for (std::size_t node = at + kTagHeader; node < end; node += kNode) {
            shift(node + 4, false);
            shift(node + 8, false);
            if ((tagsPart[node] & 2) == 0) {
                const std::size_t count = static_cast<unsigned char>(tagsPart[node + 2]) |
                                          (static_cast<unsigned char>(tagsPart[node + 3]) << 8);
                for (std::size_t i = 0; i < count; ++i)
                    shift(node + 12 + i * (keyLength + 8) + keyLength + 4, true);
            }
        }
    }
    file.insert(file.end(), tagsPart.begin(), tagsPart.end());
    return file;
}

void DbfWriter::Write(const std::filesystem::path& fileWithoutExtension) const {
    std::filesystem::create_directories(fileWithoutExtension.parent_path());
    const auto save = [](const std::filesystem::path& file, const std::vector<char>& bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    std::filesystem::path dbf = fileWithoutExtension;
    save(dbf.replace_extension(".dbf"), DbfBytes());
    if (!tags_.empty()) {
        std::filesystem::path cdx = fileWithoutExtension;
        save(cdx.replace_extension(".cdx"), CdxBytes());
    }
}

}  // namespace jov::test

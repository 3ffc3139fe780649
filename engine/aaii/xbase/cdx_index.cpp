#include "engine/aaii/xbase/cdx_index.h"

#include <algorithm>
#include <cctype>

#include "engine/aaii/xbase/byte_order.h"
#include "engine/aaii/xbase/dbf_table.h"

namespace jov::xbase {
namespace {

constexpr std::size_t kNodeSize = 512;
constexpr std::size_t kTagHeaderSize = 1024;
constexpr std::uint32_t kNoNode = 0xFFFFFFFF;
constexpr std::uint16_t kLeafNode = 0x02;
constexpr std::size_t kLeafKeysStart = 24;
constexpr std::size_t kInteriorKeysStart = 12;
constexpr std::uint16_t kLongestKey = 240;
// The header's order word: 0 ascending, 1 descending.
constexpr std::size_t kOrderOffset = 502;

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Appends the keys of one compressed leaf node; false when the node does not hold together.
bool ReadLeaf(const char* node, std::uint16_t keyLength, std::vector<CdxKey>& keys) {
    const std::uint16_t count = Le16(node + 2);
    const int recordBits = static_cast<unsigned char>(node[20]);
    const int duplicateBits = static_cast<unsigned char>(node[21]);
    const int trailBits = static_cast<unsigned char>(node[22]);
    const std::size_t infoBytes = static_cast<unsigned char>(node[23]);
    if (infoBytes == 0 || infoBytes > 8 ||
        recordBits + duplicateBits + trailBits > static_cast<int>(infoBytes) * 8)
        return false;
    const std::size_t infoEnd = kLeafKeysStart + count * infoBytes;
    if (infoEnd > kNodeSize) return false;
    std::size_t keyEnd = kNodeSize;
    std::string previous;
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint64_t info = 0;
        for (std::size_t b = 0; b < infoBytes; ++b)
            info |= static_cast<std::uint64_t>(
                        static_cast<unsigned char>(node[kLeafKeysStart + i * infoBytes + b]))
                    << (8 * b);
        const auto mask = [](int bits) { return bits >= 64 ? ~0ULL : (1ULL << bits) - 1; };
        const std::uint64_t record = info & mask(recordBits);
        const std::size_t duplicates = (info >> recordBits) & mask(duplicateBits);
        const std::size_t trailing = (info >> (recordBits + duplicateBits)) & mask(trailBits);
        if (duplicates + trailing > keyLength || duplicates > previous.size()) return false;
        const std::size_t stored = keyLength - duplicates - trailing;
        if (keyEnd < infoEnd + stored) return false;
        keyEnd -= stored;
        std::string key = previous.substr(0, duplicates);
        key.append(node + keyEnd, stored);
        key.append(trailing, ' ');
        keys.push_back({key, static_cast<std::uint32_t>(record)});
        previous = std::move(key);
    }
    return true;
}

}  // namespace

long CCdxTag::Seek(std::string_view search) const {
    // An empty key would match every record; it names none.
    if (search.empty()) return -1;
    if (search.size() > keyLength_) search = search.substr(0, keyLength_);
    // The keys that begin with the search text stand together, in either order; the first of
    // them follows every key that comes before it in the tag's order.
    auto at =
        std::lower_bound(keys_.begin(), keys_.end(), search, [&](const CdxKey& key, std::string_view wanted) {
            const std::string_view start = std::string_view(key.key).substr(0, wanted.size());
            return descending_ ? start > wanted : start < wanted;
        });
    if (at == keys_.end() || std::string_view(at->key).substr(0, search.size()) != search) return -1;
    return static_cast<long>(at - keys_.begin());
}

std::optional<CCdxIndex> CCdxIndex::Open(const std::filesystem::path& file, std::uint32_t recordCount) {
    CCdxIndex index;
    index.recordCount_ = recordCount;
    if (!ReadWholeFile(file, index.bytes_) || index.bytes_.size() < kTagHeaderSize) return std::nullopt;
    // The tag directory is itself a tree at the file's start: its keys are the tag names and
    // its record numbers the offsets of the tags' headers.
    std::uint16_t keyLength = 0;
    std::vector<CdxKey> directory;
    bool descending = false;
    if (!index.ReadTree(0, keyLength, directory, descending)) return std::nullopt;
    for (const CdxKey& entry : directory) {
        std::string name = entry.key;
        while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
        if (static_cast<std::uint64_t>(entry.record) + kTagHeaderSize > index.bytes_.size())
            return std::nullopt;
        index.tagHeaders_[Upper(name)] = entry.record;
    }
    return index;
}

std::vector<std::string> CCdxIndex::TagNames() const {
    std::vector<std::string> names;
    for (const auto& [name, header] : tagHeaders_) names.push_back(name);
    return names;
}

const CCdxTag* CCdxIndex::FindTag(std::string_view name) {
    const std::string key = Upper(name);
    auto header = tagHeaders_.find(key);
    if (header == tagHeaders_.end()) return nullptr;
    auto cached = tags_.find(key);
    if (cached == tags_.end()) {
        std::uint16_t keyLength = 0;
        std::vector<CdxKey> keys;
        bool descending = false;
        std::optional<CCdxTag> tag;
        if (ReadTree(header->second, keyLength, keys, descending)) {
            const bool recordsValid = std::all_of(keys.begin(), keys.end(), [&](const CdxKey& k) {
                return k.record >= 1 && k.record <= recordCount_;
            });
            if (recordsValid) tag.emplace(key, keyLength, std::move(keys), descending);
        }
        cached = tags_.emplace(key, std::move(tag)).first;
    }
    return cached->second ? &*cached->second : nullptr;
}

bool CCdxIndex::ReadTree(std::uint32_t header, std::uint16_t& keyLength, std::vector<CdxKey>& keys,
                         bool& descending) const {
    const std::size_t size = bytes_.size();
    if (static_cast<std::uint64_t>(header) + kTagHeaderSize > size) return false;
    keyLength = Le16(bytes_.data() + header + 12);
    // The leaves hold a descending tag's keys from the highest on; read left to right they are
    // in the tag's order either way.
    descending = Le16(bytes_.data() + header + kOrderOffset) == 1;
    if (keyLength == 0 || keyLength > kLongestKey) return false;
    const auto nodeAt = [&](std::uint32_t offset) -> const char* {
        return static_cast<std::uint64_t>(offset) + kNodeSize <= size ? bytes_.data() + offset : nullptr;
    };
    // Every node is visited at most once, so a loop in the tree cannot run on.
    const std::size_t nodeLimit = size / kNodeSize + 1;
    std::size_t visited = 0;

    // Down the first child of each interior node to the leftmost leaf...
    const char* node = nodeAt(Le32(bytes_.data() + header));
    while (node && (Le16(node) & kLeafNode) == 0) {
        if (++visited > nodeLimit) return false;
        const std::uint16_t count = Le16(node + 2);
        if (count == 0 || kInteriorKeysStart + static_cast<std::size_t>(count) * (keyLength + 8) > kNodeSize)
            return false;
        node = nodeAt(Be32(node + kInteriorKeysStart + keyLength + 4));
    }
    // ...then along the leaves from left to right.
    while (node) {
        if (++visited > nodeLimit) return false;
        if ((Le16(node) & kLeafNode) == 0 || !ReadLeaf(node, keyLength, keys)) return false;
        const std::uint32_t right = Le32(node + 8);
        if (right == kNoNode) return true;
        node = nodeAt(right);
    }
    return false;
}

}  // namespace jov::xbase

#pragma once
// CCdxIndex: a compound (CDX) index file: its tag directory and, per tag, the keys of the tag's
// B-tree in the tag's order (ascending, or descending for a tag made so) with their record
// numbers. A tag's leaves are read once, when the tag is
// first asked for; seeks and walks in tag order then run in memory. Every node offset, key count
// and key length is checked against the file, so a damaged index fails its open or its tag.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jov::xbase {

struct CdxKey {
    std::string key;  // key bytes, padded to the tag's key length
    std::uint32_t record = 0;
};

class CCdxTag {
  public:
    CCdxTag(std::string name, std::uint16_t keyLength, std::vector<CdxKey> keys, bool descending = false)
        : name_(std::move(name)), keyLength_(keyLength), keys_(std::move(keys)), descending_(descending) {}
    const std::string& Name() const { return name_; }
    std::uint16_t KeyLength() const { return keyLength_; }
    bool Descending() const { return descending_; }
    const std::vector<CdxKey>& Keys() const { return keys_; }
    // Position of the first key, in the tag's order, whose first bytes equal the search text
    // (cut to the key length); -1 when no key has them or the text is empty.
    long Seek(std::string_view search) const;

  private:
    std::string name_;
    std::uint16_t keyLength_;
    std::vector<CdxKey> keys_;
    bool descending_;
};

class CCdxIndex {
  public:
    // Reads the file and its tag directory; nullopt when it is missing or damaged.
    static std::optional<CCdxIndex> Open(const std::filesystem::path& file, std::uint32_t recordCount);
    // The tag of a name in any letter case (read on first use), or null when the index has no
    // such tag or the tag's tree is damaged.
    const CCdxTag* FindTag(std::string_view name);
    std::vector<std::string> TagNames() const;

  private:
    // Keys of the tree whose header starts at the offset, in the tree's order, and whether that
    // order is descending; false when damaged.
    bool ReadTree(std::uint32_t header, std::uint16_t& keyLength, std::vector<CdxKey>& keys,
                  bool& descending) const;

    std::vector<char> bytes_;
    std::uint32_t recordCount_ = 0;
    std::map<std::string, std::uint32_t> tagHeaders_;  // upper-cased name -> header offset
    std::map<std::string, std::optional<CCdxTag>> tags_;
};

}  // namespace jov::xbase

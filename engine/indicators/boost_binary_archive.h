#pragma once
// A writer and a reader of the Boost.Serialization binary archive as the Windows build of the
// system writes it (library version 20; int and long 4 bytes, float 4, double 8; little-endian),
// for the few stored formats whose bytes are fixed. Only what those formats use is here: the
// header, the class information of an object saved as an object (not through a pointer), and
// 32-bit integers and doubles. Debian's Boost writes an older version with other type sizes,
// so it cannot produce these bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

inline constexpr std::uint16_t kBoostArchiveLibraryVersion = 20;

class CBoostBinaryArchiveWriter {
  public:
    // Starts the archive with its header.
    CBoostBinaryArchiveWriter();

    void Reserve(size_t bytes) { bytes_.reserve(bytes); }
    // The class information that precedes the first object of a class: tracking off, version.
    void ClassInfo(std::uint32_t classVersion);
    void Int32(std::int32_t value);
    void Double(double value);
    void Doubles(const double* values, size_t count);

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

  private:
    void Raw(const void* data, size_t size);
    std::vector<std::uint8_t> bytes_;
};

class CBoostBinaryArchiveReader {
  public:
    explicit CBoostBinaryArchiveReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // False for a header that this system did not write (signature, version, sizes, byte order).
    bool Header();
    // The class version; nothing for tracked classes or short data.
    std::optional<std::uint32_t> ClassInfo();
    std::optional<std::int32_t> Int32();
    std::optional<double> Double();
    size_t Remaining() const { return bytes_.size() - position_; }

  private:
    bool Raw(void* data, size_t size);
    std::span<const std::uint8_t> bytes_;
    size_t position_ = 0;
};

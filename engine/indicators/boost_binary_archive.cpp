/*
 * Stores plain values end to end in the machine's own byte order and reads them back the same way,
 * with one Raw on each side doing the copying. The writer's constructor emits the header, so
 * values can follow at once; a reader is taken through Header first and then through the same
 * sequence of calls that wrote the data, because no value carries a mark of its type. A failed
 * read comes back as false or as an empty optional.
 */
#include "engine/indicators/boost_binary_archive.h"

#include <bit>
#include <cstring>
#include <string_view>

static_assert(std::endian::native == std::endian::little, "the stored archives are little-endian");

namespace {
constexpr std::string_view kSignature = "serialization::archive";
// Sizes of int, long, float and double on the system that writes these archives.
constexpr std::uint8_t kTypeSizes[4] = {4, 4, 4, 8};
}  // namespace

CBoostBinaryArchiveWriter::CBoostBinaryArchiveWriter() {
    const std::uint64_t signatureLength = kSignature.size();
    Raw(&signatureLength, sizeof signatureLength);
    Raw(kSignature.data(), kSignature.size());
    const std::uint16_t version = kBoostArchiveLibraryVersion;
    Raw(&version, sizeof version);
    Raw(kTypeSizes, sizeof kTypeSizes);
    // Ends the header at 8 + 22 + 2 + 4 + 4 = 40 bytes. Read in the opposite byte order this 1
    // would be 16777216.
    Int32(1);
}

void CBoostBinaryArchiveWriter::ClassInfo(std::uint32_t classVersion) {
    const std::uint8_t tracking = 0;
    Raw(&tracking, 1);
    Raw(&classVersion, sizeof classVersion);
}

void CBoostBinaryArchiveWriter::Int32(std::int32_t value) { Raw(&value, sizeof value); }
void CBoostBinaryArchiveWriter::Double(double value) { Raw(&value, sizeof value); }
// No count is stored, so the reading side has to know how many doubles follow.
void CBoostBinaryArchiveWriter::Doubles(const double* values, size_t count) {
    Raw(values, count * sizeof(double));
}

void CBoostBinaryArchiveWriter::Raw(const void* data, size_t size) {
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes_.insert(bytes_.end(), first, first + size);
}

bool CBoostBinaryArchiveReader::Raw(void* data, size_t size) {
    // A short read copies nothing and leaves the position where it was.
    if (Remaining() < size) return false;
    // The one-byte tracking flag leaves later values unaligned, so they are copied out, not read
    // in place.
    std::memcpy(data, bytes_.data() + position_, size);
    position_ += size;
    return true;
}

bool CBoostBinaryArchiveReader::Header() {
    std::uint64_t signatureLength = 0;
    // Matching the length first means the fixed 22-byte buffer below fits the text.
    if (!Raw(&signatureLength, sizeof signatureLength) || signatureLength != kSignature.size()) return false;
    char signature[kSignature.size()];
    if (!Raw(signature, sizeof signature) || std::string_view(signature, sizeof signature) != kSignature)
        return false;
    std::uint16_t version = 0;
    std::uint8_t sizes[4] = {};
    if (!Raw(&version, sizeof version) || version != kBoostArchiveLibraryVersion) return false;
    if (!Raw(sizes, sizeof sizes) || std::memcmp(sizes, kTypeSizes, sizeof sizes) != 0) return false;
    const std::optional<std::int32_t> one = Int32();
    return one && *one == 1;
}

std::optional<std::uint32_t> CBoostBinaryArchiveReader::ClassInfo() {
    std::uint8_t tracking = 0;
    std::uint32_t version = 0;
    // A tracked object would carry an object id next; no format of ours tracks.
    if (!Raw(&tracking, 1) || tracking != 0 || !Raw(&version, sizeof version)) return std::nullopt;
    return version;
}

std::optional<std::int32_t> CBoostBinaryArchiveReader::Int32() {
    std::int32_t value = 0;
    if (!Raw(&value, sizeof value)) return std::nullopt;
    return value;
}

std::optional<double> CBoostBinaryArchiveReader::Double() {
    double value = 0.0;
    if (!Raw(&value, sizeof value)) return std::nullopt;
    return value;
}

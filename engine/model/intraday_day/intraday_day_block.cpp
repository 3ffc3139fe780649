#include "engine/model/intraday_day/intraday_day_block.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

constexpr char kSignature[] = "serialization::archive";
constexpr std::uint64_t kSignatureLength = sizeof kSignature - 1;
constexpr std::uint16_t kLibraryVersion = 20;
constexpr std::size_t kFlaggedBarBytes = 6 * sizeof(double);

class BlockWriter {
  public:
    template <typename T>
    void Put(T value) {
        char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        // The archive is little-endian whatever the machine.
        if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
        out.append(bytes, sizeof(T));
    }
    std::string out;
};

class BlockReader {
  public:
    explicit BlockReader(std::string_view in) : in_(in) {}
    template <typename T>
    bool Get(T& value) {
        if (in_.size() - at_ < sizeof(T)) return false;
        char bytes[sizeof(T)];
        std::memcpy(bytes, in_.data() + at_, sizeof(T));
        if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + sizeof(T));
        std::memcpy(&value, bytes, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    bool Take(std::size_t count, std::string_view& bytes) {
        if (in_.size() - at_ < count) return false;
        bytes = in_.substr(at_, count);
        at_ += count;
        return true;
    }
    std::size_t Remaining() const { return in_.size() - at_; }

  private:
    std::string_view in_;
    std::size_t at_ = 0;
};

CDayBlockResult Fail(DayBlockError error, std::string detail = {}) { return {error, std::move(detail)}; }

}  // namespace

std::string SaveIntradayDayBlock(const CIntradayDay& day) {
    BlockWriter w;
    w.out.reserve(64 + static_cast<std::size_t>(std::max(day.barCount, 0)) * (1 + kFlaggedBarBytes));
    w.Put<std::uint64_t>(kSignatureLength);
    w.out.append(kSignature, kSignatureLength);
    w.Put<std::uint16_t>(kLibraryVersion);
    for (std::uint8_t size : {4, 4, 4, 8}) w.Put<std::uint8_t>(size);
    w.Put<std::int32_t>(1);
    w.Put<std::uint8_t>(0);   // not tracked
    w.Put<std::uint32_t>(0);  // class version
    for (std::int32_t value : {day.first, day.last, day.lastClosed, day.day, day.barCount, day.closedBars})
        w.Put<std::int32_t>(value);
    for (std::int32_t i = 0; i < day.barCount; ++i) {
        const std::uint8_t flag = day.present[i];
        w.Put<std::uint8_t>(flag);
        if (!flag) continue;
        const CIntradayBar& bar = day.bars[i];
        for (double value : {bar.open, bar.close, bar.high, bar.low, bar.volume, bar.runningVolume})
            w.Put<double>(value);
    }
    return std::move(w.out);
}

CDayBlockResult LoadIntradayDayBlock(std::string_view block, CIntradayDay& day) {
    BlockReader r(block);
    std::uint64_t length = 0;
    std::string_view signature;
    if (!r.Get(length)) return Fail(DayBlockError::ShortInput);
    if (length != kSignatureLength) return Fail(DayBlockError::InvalidSignature);
    if (!r.Take(kSignatureLength, signature)) return Fail(DayBlockError::ShortInput);
    if (signature != kSignature) return Fail(DayBlockError::InvalidSignature);
    std::uint16_t version = 0;
    if (!r.Get(version)) return Fail(DayBlockError::ShortInput);
    if (version > kLibraryVersion) return Fail(DayBlockError::UnsupportedVersion);
    static const char* const kSizeNames[] = {"size of int", "size of long", "size of float",
                                             "size of double"};
    static const std::uint8_t kSizes[] = {4, 4, 4, 8};
    for (int i = 0; i < 4; ++i) {
        std::uint8_t size = 0;
        if (!r.Get(size)) return Fail(DayBlockError::ShortInput);
        if (size != kSizes[i]) return Fail(DayBlockError::IncompatibleFormat, kSizeNames[i]);
    }
    std::int32_t one = 0;
    if (!r.Get(one)) return Fail(DayBlockError::ShortInput);
    if (one != 1) return Fail(DayBlockError::IncompatibleFormat, "endian setting");
    std::uint8_t tracking = 0;
    std::uint32_t classVersion = 0;
    if (!r.Get(tracking) || !r.Get(classVersion)) return Fail(DayBlockError::ShortInput);
    if (classVersion > 0) return Fail(DayBlockError::UnsupportedClassVersion);
    std::int32_t header[6];
    for (std::int32_t& value : header)
        if (!r.Get(value)) return Fail(DayBlockError::ShortInput);
    const std::int32_t barCount = header[4];
    // Every bar takes at least its flag byte: a count the rest of the block cannot hold is a
    // damaged row, refused before anything is allocated for it.
    if (barCount < 0 || static_cast<std::uint64_t>(barCount) > r.Remaining())
        return Fail(DayBlockError::ShortInput, "bar count");
    std::vector<CIntradayBar> bars(barCount);
    std::vector<std::uint8_t> present(barCount, 0);
    for (std::int32_t i = 0; i < barCount; ++i) {
        if (!r.Get(present[i])) return Fail(DayBlockError::ShortInput);
        if (!present[i]) continue;
        if (r.Remaining() < kFlaggedBarBytes) return Fail(DayBlockError::ShortInput);
        CIntradayBar& bar = bars[i];
        for (double* value : {&bar.open, &bar.close, &bar.high, &bar.low, &bar.volume, &bar.runningVolume})
            r.Get(*value);
    }
    day.first = header[0];
    day.last = header[1];
    day.lastClosed = header[2];
    day.day = header[3];
    day.barCount = barCount;
    day.closedBars = header[5];
    day.bars = std::move(bars);
    day.present = std::move(present);
    day.rebased = false;
    day.live = false;
    return {};
}

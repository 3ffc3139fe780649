#include "engine/historic/metastock/metastock_security.h"

#include <algorithm>
#include <vector>

#include "engine/historic/bars/historic_bar_set.h"
#include "engine/historic/metastock/metastock_values.h"
#include "platform/win/file.h"

namespace {

using jov::metastock::ReadMbf;

constexpr std::uint32_t kBlockBytes = 28000;
constexpr std::int32_t kMinimumRecordLength = 8;  // a date and one price

// The value at the offset when the record holds it, else 0.
double ValueAt(const unsigned char* record, std::int32_t length, std::int32_t offset) {
    return offset + 4 <= length ? static_cast<double>(ReadMbf(record + offset)) : 0.0;
}

std::unique_ptr<CHistoricBar> BarOf(const unsigned char* record, std::int32_t length) {
    auto bar = std::make_unique<CHistoricBar>();
    bar->day = jov::metastock::DayFromMbfDate(ReadMbf(record));
    bar->dateTime = bar->day;
    bar->code = 0;
    bar->builtFromValues = true;
    bar->open = ValueAt(record, length, 4);
    bar->high = ValueAt(record, length, 8);
    bar->low = ValueAt(record, length, 12);
    bar->close = ValueAt(record, length, 16);
    const double volume = ValueAt(record, length, 20);
    // A volume of -1 marks "not known"; the interval volume keeps it as stored.
    bar->volume = volume == -1.0 ? 0.0 : volume;
    bar->intervalVolume = volume;
    bar->periodVolume = static_cast<std::int32_t>(ValueAt(record, length, 24));
    return bar;
}

}  // namespace

std::unique_ptr<CHistoricBarSet> CMetaStockSecurity::ReadDataFile() const {
    CFile file;
    if (!file.Open(dataFilePath.GetString(), CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
        return nullptr;
    auto bars = std::make_unique<CHistoricBarSet>();
    bars->symbol = symbol;
    bars->Kind = L'D';
    bars->sourceId = sourceId;
    bars->RequestedStart = 0;

    const ULONGLONG size = file.GetLength();
    const auto length = static_cast<std::uint32_t>(recordLength);
    // The first record is the file's header, as long as a data record.
    if (recordLength >= kMinimumRecordLength && size > length && file.Seek(length, CFile::begin) == length) {
        ULONGLONG recordsLeft = (size - length) / length;
        const std::uint32_t perBlock = std::max<std::uint32_t>(1, kBlockBytes / length);
        std::vector<unsigned char> block(static_cast<size_t>(perBlock) * length);
        while (recordsLeft > 0) {
            const auto wanted = static_cast<std::uint32_t>(std::min<ULONGLONG>(recordsLeft, perBlock));
            const UINT read = file.Read(block.data(), wanted * length);
            const std::uint32_t whole = read / length;
            for (std::uint32_t i = 0; i < whole; ++i) {
                std::unique_ptr<CHistoricBar> bar = BarOf(block.data() + static_cast<size_t>(i) * length, recordLength);
                if (bar->day > 0) bars->AddBar(std::move(bar));
            }
            if (whole < wanted) break;
            recordsLeft -= whole;
        }
    }
    bars->EvaluateGap();
    return bars;
}

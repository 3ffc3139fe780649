#include "engine/historic/metastock/metastock_security.h"

#include <algorithm>

#include "engine/core/number_helpers.h"
#include "engine/historic/metastock/metastock_records.h"
#include "engine/historic/metastock/metastock_values.h"
#include "engine/model/bars/historic_bar_set.h"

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
    bar->periodVolume = WholeInt32OrZero(ValueAt(record, length, 24));
    return bar;
}

}  // namespace

std::unique_ptr<CHistoricBarSet> CMetaStockSecurity::ReadDataFile() const {
    auto bars = std::make_unique<CHistoricBarSet>();
    bars->symbol = symbol;
    bars->Kind = L'D';
    bars->sourceId = sourceId;
    bars->RequestedStart = 0;
    // A record shorter than a date and one price holds no bar.
    const auto length = static_cast<std::uint32_t>(std::max(recordLength, 0));
    const std::uint32_t perBlock =
        recordLength >= kMinimumRecordLength ? std::max<std::uint32_t>(1, kBlockBytes / length) : 0;
    const bool opened =
        ForEachMetaStockRecord(dataFilePath, length, perBlock, [&](const unsigned char* record) {
            std::unique_ptr<CHistoricBar> bar = BarOf(record, recordLength);
            if (bar->day > 0) bars->AddBar(std::move(bar));
        });
    if (!opened) return nullptr;
    bars->EvaluateGap();
    return bars;
}

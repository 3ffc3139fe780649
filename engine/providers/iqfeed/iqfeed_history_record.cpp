// Reading IQFeed history records from the receive buffer.

#include "engine/providers/iqfeed/iqfeed_history_record.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/date_helpers.h"
#include "engine/core/number_helpers.h"
#include "engine/providers/iqfeed/iqfeed_field_reader.h"

namespace {

constexpr int kDateTimeLayout = 1;  // YYYY-MM-DD HH:MM:SS
constexpr int kDateOnlyLayout = 6;  // YYYY-MM-DD
constexpr int kTickTimeLayout = 7;  // YYYY-MM-DD HH:MM:SS.ffffff

int FieldCountOf(std::int32_t format) {
    switch (format) {
        case kIQFeedTickRecord:
            return 12;
        case kIQFeedDailyBarRecord:
            return 8;
        case kIQFeedIntervalRecord:
            return 7;
        default:
            return 0;
    }
}

// The field without the carriage return that ends a line sent as CR LF.
CString FieldText(const CIQFeedFieldReader& reader) {
    int length = reader.Length();
    if (length > 0 && reader.Text()[length - 1] == '\r') --length;
    return IQFeedFieldText(reader.Text(), length, CIQFeedFieldReader::kMaxFieldLength);
}

// Bars carry a full time stamp or, for whole days, the date alone.
double BarTimeStamp(const CString& text) {
    return ParseTimestampText(text, nullptr, text.GetLength() == 10 ? kDateOnlyLayout : kDateTimeLayout);
}

void StoreTickField(CHistoricBar& bar, int index, const CIQFeedFieldReader& reader) {
    const char* text = reader.Text();
    switch (index) {
        case 0:
            bar.dateTime = ParseTimestampText(FieldText(reader), nullptr, kTickTimeLayout);
            break;
        case 1:
            bar.adjustedLow = std::atof(text);
            break;
        case 2:
            bar.lastSize = std::atoi(text);
            break;
        case 3:
            bar.volume = std::atof(text);
            break;
        case 4:
            bar.adjustedClose = std::atof(text);
            break;
        case 5:
            bar.adjustedHigh = std::atof(text);
            break;
        case 6:
            bar.tickId = std::atoi(text);
            break;
        case 7:
            bar.code = reader.Length() > 0 ? static_cast<unsigned char>(text[0]) : 0;
            break;
        case 8:
            bar.tradeMarketCenter = std::atoi(text);
            break;
        case 9:
            bar.tradeConditions = FieldText(reader);
            break;
        case 10:
            bar.tradeAggressor = std::atoi(text);
            break;
        case 11:
            bar.dayCode = std::atoi(text);
            break;
        default:
            break;
    }
}

// Fields 0 to 4 are the same for daily and interval bars.
void StoreBarField(CHistoricBar& bar, std::int32_t format, int index, const CIQFeedFieldReader& reader) {
    const char* text = reader.Text();
    switch (index) {
        case 0:
            bar.dateTime = BarTimeStamp(FieldText(reader));
            break;
        case 1:
            bar.high = std::atof(text);
            break;
        case 2:
            bar.low = std::atof(text);
            break;
        case 3:
            bar.open = std::atof(text);
            break;
        case 4:
            bar.close = std::atof(text);
            break;
        case 5:
            bar.volume = std::atof(text);
            break;
        case 6:
            if (format == kIQFeedDailyBarRecord)
                bar.intervalVolume = std::atof(text);  // the open interest
            else
                bar.periodVolume = WholeInt32OrZero(std::atof(text));
            break;
        case 7:
            bar.count = WholeInt32OrZero(std::atof(text));
            break;
        default:
            break;
    }
}

// An interval without trades is drawn flat at the close.
void FlattenEmptyInterval(CHistoricBar& bar) {
    if (bar.high == 0 && bar.low == 0 && bar.open == 0 && bar.volume == 0)
        bar.high = bar.low = bar.open = bar.close;
}

}  // namespace

std::unique_ptr<CHistoricBar> ParseIQFeedHistoryLine(const char* bytes, int& position, int count,
                                                     std::int32_t format) {
    auto bar = std::make_unique<CHistoricBar>();
    CIQFeedFieldReader reader(bytes, position, count);
    const int fieldCount = FieldCountOf(format);
    // The request identifier, then the format's fields; a line that ends early keeps what it had.
    bool lineEnded = false;
    for (int index = -1; index < fieldCount && !lineEnded; ++index) {
        if (!reader.Next()) {
            bar->incomplete = true;
            return bar;
        }
        lineEnded = reader.EndsLine();
        if (index < 0) continue;
        if (format == kIQFeedTickRecord)
            StoreTickField(*bar, index, reader);
        else
            StoreBarField(*bar, format, index, reader);
    }
    // The rest of the line (the trade count of an interval, the trailing comma) belongs to this
    // record: leaving it would make it the start of the next one.
    while (!lineEnded) {
        if (!reader.Next()) {
            bar->incomplete = true;
            return bar;
        }
        lineEnded = reader.EndsLine();
    }
    if (format == kIQFeedIntervalRecord) FlattenEmptyInterval(*bar);
    bar->day = static_cast<std::int32_t>(std::trunc(bar->dateTime));
    position = reader.Position();
    return bar;
}

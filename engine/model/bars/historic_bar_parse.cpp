#include "engine/model/bars/historic_bar_parse.h"

#include <cmath>
#include <cwchar>
#include <utility>
#include <vector>

#include "engine/core/date_helpers.h"
#include "engine/core/number_helpers.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/model/bars/narrow_fields.h"
#include "engine/net/csv_cache_file.h"

namespace {

// The bar fields a column can go to.
enum class Column {
    kIgnored,
    kDate,
    kDateTimeSeconds,   // "YYYY-MM-DD HH:MM:SS": the first 10 characters and the last 8
    kDateTimeMinutes,   // "YYYY-MM-DD HH:MM": the first 10 characters and the last 5
    kUnixOrOffsetDate,  // "a" + Unix seconds, or a plain number kept as it is
    kSymbolText,
    kCode,  // the first character
    kGmtOffset,
    kCount,
    kIntervalVolume,
    kCloseOnly,
    kUnadjustedClose,
    kVwap,
    kOpen,
    kHigh,
    kLow,
    kClose,             // close and unadjusted close
    kCloseAndAdjusted,  // close and adjusted close, unadjusted 0
    kAdjustedClose,
    kAdjustedHigh,
    kAdjustedLow,
    kAdjustedOpen,
    kAdjustedVolume,
    kVolume,
    kYield,
    kDividend,
    kSplitFactor,
};

const std::vector<Column>* CellsOf(std::int32_t layout);

const std::vector<Column>* ColumnsOf(std::int32_t layout) {
    using C = Column;
    static const std::vector<Column> generic{C::kDate,  C::kOpen,          C::kHigh,  C::kLow,
                                             C::kClose, C::kAdjustedClose, C::kVolume};
    static const std::vector<Column> tiingo{
        C::kDate,           C::kClose,         C::kHigh,         C::kLow,         C::kOpen,
        C::kVolume,         C::kAdjustedClose, C::kAdjustedHigh, C::kAdjustedLow, C::kAdjustedOpen,
        C::kAdjustedVolume, C::kDividend,      C::kSplitFactor};
    static const std::vector<Column> web{C::kDate, C::kOpen, C::kHigh, C::kLow, C::kClose, C::kVolume};
    static const std::vector<Column> splitAdjusted{
        C::kDate, C::kOpen, C::kHigh, C::kLow, C::kCloseAndAdjusted, C::kVolume};
    static const std::vector<Column> bond{C::kDate, C::kClose, C::kYield, C::kVolume};
    static const std::vector<Column> intervalPrices{
        C::kUnixOrOffsetDate, C::kCloseOnly, C::kHigh, C::kLow, C::kOpen, C::kVolume};
    static const std::vector<Column> stockwatch{C::kIgnored, C::kDate, C::kCode,  C::kOpen,
                                                C::kHigh,    C::kLow,  C::kClose, C::kAdjustedVolume,
                                                C::kVolume,  C::kCount};
    static const std::vector<Column> eodhdIntraday{C::kIgnored,   C::kGmtOffset,     C::kDateTimeSeconds,
                                                   C::kOpen,      C::kHigh,          C::kLow,
                                                   C::kCloseOnly, C::kIntervalVolume};
    static const std::vector<Column> intradayCache{C::kDateTimeMinutes, C::kOpen,          C::kHigh, C::kLow,
                                                   C::kCloseOnly,       C::kIntervalVolume};
    switch (layout) {
        case kLayoutGenericCsv:
        case kLayoutEodhdDaily:
            return &generic;
        case kLayoutTiingoDaily:
            return &tiingo;
        case kLayoutWebHistory:
            return &web;
        case kLayoutEodhdSplitAdjusted:
            return &splitAdjusted;
        case kLayoutEodhdBond:
            return &bond;
        case kLayoutIntervalPrices:
            return &intervalPrices;
        case kLayoutStockwatch:
            return &stockwatch;
        case kLayoutEodhdIntraday:
            return &eodhdIntraday;
        case kLayoutIntradayCache:
            return &intradayCache;
        case kCsvLayoutFmpBulk:
            // A line of FMP's bulk end-of-day file reads as a row of it does.
            return CellsOf(layout);
        default:
            return nullptr;
    }
}

const std::vector<Column>* CellsOf(std::int32_t layout) {
    using C = Column;
    static const std::vector<Column> fmpDaily{C::kDate,    C::kOpen,          C::kHigh,   C::kLow,
                                              C::kClose,   C::kAdjustedClose, C::kVolume, C::kIgnored,
                                              C::kIgnored, C::kIgnored,       C::kVwap};
    static const std::vector<Column> fmpBulk{C::kSymbolText,      C::kDate,      C::kOpen,  C::kLow, C::kHigh,
                                             C::kUnadjustedClose, C::kCloseOnly, C::kVolume};
    static const std::vector<Column> fmpMinute{C::kDateTimeSeconds, C::kOpen,          C::kHigh, C::kLow,
                                               C::kCloseOnly,       C::kIntervalVolume};
    switch (layout) {
        case kCsvLayoutFmpDaily:
            return &fmpDaily;
        case kCsvLayoutFmpBulk:
            return &fmpBulk;
        case kCsvLayoutFmpMinute:
            return &fmpMinute;
        default:
            return nullptr;
    }
}

std::vector<CString> Tokens(const CString& line) {
    std::vector<CString> tokens;
    CString current;
    for (int i = 0; i < line.GetLength(); ++i) {
        const wchar_t c = line[i];
        if (c == L',' || c == L'\n') {
            if (!current.IsEmpty()) tokens.push_back(std::exchange(current, CString()));
        } else {
            current += c;
        }
    }
    if (!current.IsEmpty()) tokens.push_back(current);
    return tokens;
}

double NumberOf(const CString& token) {
    wchar_t* end = nullptr;
    const double value = std::wcstod(token.GetString(), &end);
    return end == token.GetString() ? 0.0 : value;
}

CString WithoutQuotesAtEnds(const CString& token) {
    CString text = token;
    text.Trim();
    text.Trim(L'"');
    return text;
}

// A date and a time in one text: the date is the first 10 characters, the time the last
// `timeLength`.
double DateAndTimeOf(const CString& token, int timeLength) {
    const CString text = WithoutQuotesAtEnds(token);
    return ParseDateText(text.Left(10), text.Right(timeLength));
}

double UnixOrOffsetDateOf(const CString& token) {
    CString text = token;
    text.Trim();
    if (!text.IsEmpty() && text[0] == L'a') return NumberOf(text.Mid(1)) / 86400.0 + 25569.0;
    return NumberOf(text);
}

// Whether the column takes a plain number (no date, time, code or text).
bool IsNumberColumn(Column column) {
    switch (column) {
        case Column::kDate:
        case Column::kDateTimeSeconds:
        case Column::kDateTimeMinutes:
        case Column::kUnixOrOffsetDate:
        case Column::kSymbolText:
        case Column::kCode:
            return false;
        default:
            return true;
    }
}

void AssignNumber(CHistoricBar& bar, Column column, double value) {
    switch (column) {
        case Column::kGmtOffset:
            bar.gmtOffset = WholeInt32OrZero(value);
            break;
        case Column::kCount:
            bar.count = WholeInt32OrZero(value);
            break;
        case Column::kIntervalVolume:
            bar.intervalVolume = value;
            break;
        case Column::kCloseOnly:
            bar.close = value;
            break;
        case Column::kUnadjustedClose:
            bar.unadjustedClose = value;
            break;
        case Column::kVwap:
            bar.vwap = value;
            break;
        case Column::kOpen:
            bar.open = value;
            break;
        case Column::kHigh:
            bar.high = value;
            break;
        case Column::kLow:
            bar.low = value;
            break;
        case Column::kClose:
            bar.close = value;
            bar.unadjustedClose = value;
            break;
        case Column::kCloseAndAdjusted:
            bar.close = value;
            bar.adjustedClose = value;
            break;
        case Column::kAdjustedClose:
            bar.adjustedClose = value;
            break;
        case Column::kAdjustedHigh:
            bar.adjustedHigh = value;
            break;
        case Column::kAdjustedLow:
            bar.adjustedLow = value;
            break;
        case Column::kAdjustedOpen:
            bar.adjustedOpen = value;
            break;
        case Column::kAdjustedVolume:
            bar.adjustedVolume = value;
            break;
        case Column::kVolume:
            bar.volume = value;
            break;
        case Column::kYield:
            bar.yield = value;
            break;
        case Column::kDividend:
            bar.dividend = value;
            break;
        case Column::kSplitFactor:
            bar.splitFactor = value;
            break;
        default:
            break;
    }
}

void Assign(CHistoricBar& bar, Column column, const CString& token) {
    switch (column) {
        case Column::kIgnored:
            break;
        case Column::kDate:
            bar.dateTime = ParseDateText(token, CString());
            break;
        case Column::kDateTimeSeconds:
            bar.dateTime = DateAndTimeOf(token, 8);
            break;
        case Column::kDateTimeMinutes:
            bar.dateTime = DateAndTimeOf(token, 5);
            break;
        case Column::kUnixOrOffsetDate:
            bar.dateTime = UnixOrOffsetDateOf(token);
            break;
        case Column::kSymbolText:
            bar.symbol = token;
            break;
        case Column::kCode:
            bar.code = token.IsEmpty() ? 0 : token[0];
            break;
        default:
            AssignNumber(bar, column, NumberOf(token));
            break;
    }
}

void SetDayFromDateTime(CHistoricBar& bar) { bar.day = WholeInt32OrZero(std::trunc(bar.dateTime)); }

}  // namespace

namespace {

void FinishLine(CHistoricBar& bar, std::int32_t layout) {
    if (layout == kLayoutGenericCsv && bar.low != 0 && bar.high != 0 && bar.low > bar.high)
        std::swap(bar.low, bar.high);
    // EODHD gives offset 0 for times in UTC.
    if (layout == kLayoutEodhdIntraday && bar.gmtOffset == 0)
        bar.dateTime = jov::historic::ExchangeTimeFromUtc(bar.dateTime);
    SetDayFromDateTime(bar);
}

// A line of exactly one field per column, an ISO date and plain numbers; false leaves the line
// to the wide parser.
bool ReadPlainLine(std::string_view line, const std::vector<Column>& columns, CHistoricBar& bar) {
    size_t at = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        size_t comma = line.find(',', at);
        const bool last = i + 1 == columns.size();
        if ((comma == std::string_view::npos) != last) return false;
        if (comma == std::string_view::npos) comma = line.size();
        const std::string_view field = line.substr(at, comma - at);
        at = comma + 1;
        const Column column = columns[i];
        if (column == Column::kDate) {
            if (!jov::historic::ReadIsoDate(field, bar.dateTime)) return false;
        } else if (column == Column::kIgnored) {
            continue;
        } else if (column == Column::kSymbolText) {
            bar.symbol = CString(std::string(field));
        } else {
            double value = 0;
            if (!IsNumberColumn(column) || !jov::historic::ReadPlainNumber(field, value)) return false;
            AssignNumber(bar, column, value);
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<CHistoricBar> ParseHistoricBarLine(std::string_view line, std::int32_t layout) {
    const std::vector<Column>* columns = ColumnsOf(layout);
    if (columns) {
        auto bar = std::make_unique<CHistoricBar>();
        if (ReadPlainLine(line, *columns, *bar)) {
            FinishLine(*bar, layout);
            return bar;
        }
    }
    return ParseHistoricBarLine(CString(std::string(line)), layout);
}

std::unique_ptr<CHistoricBar> ParseHistoricBarLine(const CString& line, std::int32_t layout) {
    auto bar = std::make_unique<CHistoricBar>();
    const std::vector<Column>* columns = ColumnsOf(layout);
    if (!columns) return bar;
    const std::vector<CString> tokens = Tokens(line);
    for (size_t i = 0; i < tokens.size() && i < columns->size(); ++i) Assign(*bar, (*columns)[i], tokens[i]);
    FinishLine(*bar, layout);
    return bar;
}

std::unique_ptr<CHistoricBar> ParseHistoricBarCsvRow(CCsvCacheFile& table, int row, std::int32_t layout) {
    auto bar = std::make_unique<CHistoricBar>();
    const std::vector<Column>* cells = CellsOf(layout);
    if (!cells) return bar;
    for (size_t i = 0; i < cells->size(); ++i) {
        if ((*cells)[i] != Column::kIgnored)
            Assign(*bar, (*cells)[i], table.m_csv.GetCell(row, static_cast<int>(i)));
    }
    SetDayFromDateTime(*bar);
    return bar;
}

std::unique_ptr<CHistoricBar> BarFromTimeSale(const CTimeSaleRecord& record) {
    auto bar = std::make_unique<CHistoricBar>();
    bar->dateTime = record.dateTime;
    bar->open = record.open;
    bar->high = record.high;
    bar->low = record.low;
    bar->close = record.close;
    bar->intervalVolume = record.volume;
    bar->vwap = record.vwap;
    SetDayFromDateTime(*bar);
    return bar;
}

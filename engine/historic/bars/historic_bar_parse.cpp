#include "engine/historic/bars/historic_bar_parse.h"

#include <cmath>
#include <cwchar>
#include <utility>
#include <vector>

#include "engine/core/date_helpers.h"

namespace {

// The bar fields a column can go to.
enum class Column {
    kDate,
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

const std::vector<Column>* ColumnsOf(std::int32_t layout) {
    using C = Column;
    static const std::vector<Column> generic{C::kDate, C::kOpen, C::kHigh, C::kLow, C::kClose, C::kAdjustedClose, C::kVolume};
    static const std::vector<Column> tiingo{C::kDate,         C::kClose,        C::kHigh,         C::kLow,
                                            C::kOpen,         C::kVolume,       C::kAdjustedClose, C::kAdjustedHigh,
                                            C::kAdjustedLow,  C::kAdjustedOpen, C::kAdjustedVolume, C::kDividend,
                                            C::kSplitFactor};
    static const std::vector<Column> web{C::kDate, C::kOpen, C::kHigh, C::kLow, C::kClose, C::kVolume};
    static const std::vector<Column> splitAdjusted{C::kDate, C::kOpen, C::kHigh, C::kLow, C::kCloseAndAdjusted, C::kVolume};
    static const std::vector<Column> bond{C::kDate, C::kClose, C::kYield, C::kVolume};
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

void Assign(CHistoricBar& bar, Column column, const CString& token) {
    const double value = column == Column::kDate ? 0.0 : NumberOf(token);
    switch (column) {
        case Column::kDate:
            bar.dateTime = ParseDateText(token, CString());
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
    }
}

}  // namespace

std::unique_ptr<CHistoricBar> ParseHistoricBarLine(const CString& line, std::int32_t layout) {
    auto bar = std::make_unique<CHistoricBar>();
    const std::vector<Column>* columns = ColumnsOf(layout);
    if (!columns) return bar;
    const std::vector<CString> tokens = Tokens(line);
    for (size_t i = 0; i < tokens.size() && i < columns->size(); ++i) Assign(*bar, (*columns)[i], tokens[i]);
    if (layout == kLayoutGenericCsv && bar->low != 0 && bar->high != 0 && bar->low > bar->high) std::swap(bar->low, bar->high);
    bar->day = static_cast<std::int32_t>(std::trunc(bar->dateTime));
    return bar;
}

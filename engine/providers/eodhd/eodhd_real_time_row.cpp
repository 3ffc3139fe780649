#include "engine/providers/eodhd/eodhd_real_time_row.h"

#include <iterator>
#include <vector>

#include "common/helpers/number_text.h"
#include "engine/core/possible_values.h"

namespace {

// The columns of one line; an empty column stays in its place, so that a value the provider
// left out does not move the later values into the wrong fields.
std::vector<CString> SplitColumns(const CString& line) {
    std::vector<CString> columns(1);
    for (int i = 0; i < line.GetLength(); ++i) {
        const wchar_t c = line[i];
        if (c == L'\n') break;
        if (c == L'\r') continue;
        if (c == L',')
            columns.emplace_back();
        else
            columns.back() += c;
    }
    return columns;
}

// Empty and "NA" stand for no value; everything else must read as a number.
bool IsNoValue(const CString& text) { return text.IsEmpty() || text == L"NA"; }

}  // namespace

CEODHDRealTimeRow::CEODHDRealTimeRow(const CString& line) {
    const std::vector<CString> columns = SplitColumns(line);
    auto column = [&](int number) {
        return number <= static_cast<int>(columns.size()) ? columns[number - 1] : CString();
    };
    // Reads one column into `target`; a garbled or impossible one is remembered and leaves
    // `target` alone.
    auto read = [&](int number, double& target, MarketValueKind kind) {
        const CString text = column(number);
        if (IsNoValue(text)) return;
        double value = 0;
        if (!ReadNumberText(text, value)) {
            if (badColumn == 0) badColumn = number;
            return;
        }
        if (!IsPossibleMarketValue(value, kind)) {
            if (impossibleColumn == 0) impossibleColumn = number;
            return;
        }
        target = value;
        read_ |= 1u << number;
    };
    code = column(1);
    timestampText = column(kTimestampColumn);
    if (timestampText == L"NA") {
        noData = true;
    } else {
        double seconds = 0;
        read(kTimestampColumn, seconds, MarketValueKind::kSize);
        if (IsRead(kTimestampColumn)) time = seconds / 86400.0 + 25569.0;
    }
    gmtOffsetText = column(3);
    using Kind = MarketValueKind;
    const struct {
        double* target;
        Kind kind;
    } numbers[] = {{&open, Kind::kPrice},    {&high, Kind::kPrice},          {&low, Kind::kPrice},
                   {&close, Kind::kPrice},   {&volume, Kind::kSize},         {&previousClose, Kind::kPrice},
                   {&change, Kind::kAmount}, {&changePercent, Kind::kAmount}};
    for (int i = 0; i < static_cast<int>(std::size(numbers)); ++i)
        read(kOpenColumn + i, *numbers[i].target, numbers[i].kind);
}

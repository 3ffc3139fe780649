#include "engine/providers/eodhd/eodhd_real_time_row.h"

#include <cmath>
#include <vector>

#include "common/helpers/number_text.h"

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

double Number(const CString& text) {
    if (text.IsEmpty()) return 0.0;
    const double value = ReadLeadingDouble(text.GetString());
    return std::isfinite(value) ? value : 0.0;
}

}  // namespace

CEODHDRealTimeRow::CEODHDRealTimeRow(const CString& line) {
    const std::vector<CString> columns = SplitColumns(line);
    auto column = [&](size_t index) { return index < columns.size() ? columns[index] : CString(); };
    code = column(0);
    timestampText = column(1);
    if (timestampText == L"NA")
        noData = true;
    else if (!timestampText.IsEmpty())
        time = Number(timestampText) / 86400.0 + 25569.0;
    gmtOffsetText = column(2);
    double* const numbers[] = {&open, &high, &low, &close, &volume, &previousClose, &change, &changePercent};
    for (size_t i = 0; i < std::size(numbers); ++i) *numbers[i] = Number(column(3 + i));
}

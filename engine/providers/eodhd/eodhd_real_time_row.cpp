#include "engine/providers/eodhd/eodhd_real_time_row.h"

#include <array>
#include <iterator>
#include <string>
#include <vector>

#include "common/helpers/number_text.h"
#include "engine/core/possible_values.h"
#include "platform/win/text_convert.h"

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

// The columns the row reads of a line of printable ASCII, where they lie in the line.
class AsciiColumns {
  public:
    explicit AsciiColumns(std::string_view line) {
        for (std::size_t start = 0; count_ < static_cast<int>(columns_.size());) {
            const std::size_t comma = line.find(',', start);
            columns_[count_++] = line.substr(start, comma == std::string_view::npos ? comma : comma - start);
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
    }
    std::string_view operator()(int number) const {
        return number <= count_ ? columns_[static_cast<std::size_t>(number - 1)] : std::string_view();
    }

  private:
    std::array<std::string_view, CEODHDRealTimeRow::kLastColumn> columns_{};
    int count_ = 0;
};

// Whether every character of the line is printable ASCII: such a line is read where it lies;
// any other goes through wide text, whose blanks and line ends the row knows how to skip.
bool IsPlainAscii(std::string_view line) {
    for (const char c : line)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

bool IsNA(const CString& text) { return text == L"NA"; }
bool IsNA(std::string_view text) { return text == "NA"; }

// Empty and "NA" stand for no value; everything else must read as a number.
bool IsNoValue(const CString& text) { return text.IsEmpty() || IsNA(text); }
bool IsNoValue(std::string_view text) { return text.empty() || IsNA(text); }

CString TextOf(const CString& text) { return text; }
CString TextOf(std::string_view ascii) { return CString(std::wstring(ascii.begin(), ascii.end())); }

}  // namespace

CEODHDRealTimeRow::CEODHDRealTimeRow(const CString& line) {
    const std::vector<CString> columns = SplitColumns(line);
    ReadColumns([&](int number) {
        return number <= static_cast<int>(columns.size()) ? columns[number - 1] : CString();
    });
}

CEODHDRealTimeRow::CEODHDRealTimeRow(std::string_view utf8Line) {
    if (!IsPlainAscii(utf8Line)) {
        *this = CEODHDRealTimeRow(CString(jov::WideFromUtf8(utf8Line)));
        return;
    }
    ReadColumns(AsciiColumns(utf8Line));
}

template <class Columns>
void CEODHDRealTimeRow::ReadColumns(const Columns& column) {
    // Reads one column into `target`; a garbled or impossible one is remembered and leaves
    // `target` alone.
    auto read = [&](int number, double& target, MarketValueKind kind) {
        const auto text = column(number);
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
    code = TextOf(column(1));
    const auto timestamp = column(kTimestampColumn);
    if (IsNA(timestamp)) {
        noData = true;
    } else {
        double seconds = 0;
        read(kTimestampColumn, seconds, MarketValueKind::kSize);
        if (IsRead(kTimestampColumn)) time = seconds / 86400.0 + 25569.0;
    }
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

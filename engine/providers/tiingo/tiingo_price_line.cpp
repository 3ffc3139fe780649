#include "engine/providers/tiingo/tiingo_price_line.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/date_helpers.h"
#include "engine/historic/bars/historic_bar_parse.h"

namespace {

constexpr size_t kFieldCount = 13;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Digits(std::string_view text, size_t from, size_t count) {
    int value = 0;
    for (size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
}

// "YYYY-MM-DD" as a serial date; false for any other form.
bool ReadIsoDate(std::string_view text, double& date) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!IsDigit(text[i])) return false;
    date = OleDateFromParts(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2), 0, 0, 0);
    return true;
}

// The field's leading number; 0 when it does not start with one (as the shared parser reads
// it). Plain decimals take the fast, exactly rounded reader; anything else strtod.
double NumberOf(std::string_view field) {
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error == std::errc() && end == field.data() + field.size()) return value;
    char buffer[64];
    if (field.size() >= sizeof buffer) return 0.0;
    field.copy(buffer, field.size());
    buffer[field.size()] = 0;
    char* stop = nullptr;
    value = std::strtod(buffer, &stop);
    return stop == buffer ? 0.0 : value;
}

std::unique_ptr<CHistoricBar> ReadWithSharedParser(std::string_view line) {
    return ParseHistoricBarLine(CString(std::wstring(line.begin(), line.end()).c_str()), kLayoutTiingoDaily);
}

}  // namespace

std::unique_ptr<CHistoricBar> ReadTiingoPriceLine(std::string_view line) {
    std::array<std::string_view, kFieldCount> fields;
    size_t count = 0, at = 0;
    while (at <= line.size() && count < kFieldCount) {
        size_t comma = line.find(',', at);
        if (comma == std::string_view::npos) comma = line.size();
        fields[count++] = line.substr(at, comma - at);
        at = comma + 1;
    }
    double date = 0;
    bool plain = count == kFieldCount && at > line.size() && ReadIsoDate(fields[0], date);
    for (size_t i = 1; plain && i < kFieldCount; ++i) plain = !fields[i].empty() && fields[i].size() < 64;
    if (!plain) return ReadWithSharedParser(line);

    auto bar = std::make_unique<CHistoricBar>();
    bar->dateTime = date;
    bar->close = bar->unadjustedClose = NumberOf(fields[1]);
    bar->high = NumberOf(fields[2]);
    bar->low = NumberOf(fields[3]);
    bar->open = NumberOf(fields[4]);
    bar->volume = NumberOf(fields[5]);
    bar->adjustedClose = NumberOf(fields[6]);
    bar->adjustedHigh = NumberOf(fields[7]);
    bar->adjustedLow = NumberOf(fields[8]);
    bar->adjustedOpen = NumberOf(fields[9]);
    bar->adjustedVolume = NumberOf(fields[10]);
    bar->dividend = NumberOf(fields[11]);
    bar->splitFactor = NumberOf(fields[12]);
    bar->day = static_cast<std::int32_t>(std::trunc(bar->dateTime));
    return bar;
}

#include "engine/providers/tiingo/tiingo_price_line.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/date_helpers.h"
#include "engine/model/bars/historic_bar_parse.h"
#include "engine/model/bars/narrow_fields.h"

namespace {

constexpr size_t kFieldCount = 13;

using jov::historic::ReadIsoDate;

double NumberOf(std::string_view field) { return jov::historic::LeadingNumberOf(field); }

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

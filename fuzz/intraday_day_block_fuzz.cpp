// A symbol's stored intraday day as the historic database reads its HistDataIntraday row back: the
// day block (a Boost binary archive of the day's bars), then the day as the intraday answers use
// it: its statistics, values of its bars by time, its CSV lines, the day grouped into five-minute
// bars, and the block written again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/model/intraday_day/intraday_day.h"
#include "engine/model/intraday_day/intraday_day_block.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CIntradayDay day(0);
    if (!LoadIntradayDayBlock(std::string_view(reinterpret_cast<const char*>(data), size), day)) return 0;
    day.ComputeStatistics();
    for (const std::int32_t field : {5008, 5012, 5013}) {
        double value = 0;
        for (const std::int32_t time : {0, 930, 1200, 1600, 2359}) day.AnswerValue(field, time, 1, 0, value);
        day.AnswerValue(field, 1600, 1, 3, value);
    }
    std::string csv;
    day.AppendCsv(csv);
    const CIntradayDaySlots fiveMinutes(5, 0);
    CIntradayDay::Group(day, fiveMinutes);
    SaveIntradayDayBlock(day);
    return 0;
}

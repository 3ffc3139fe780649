// Yahoo's quote list and quote summary answers, read into their records as the day reader does.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/providers/yahoo/yahoo_day_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    CYahooDayAnswer list;
    list.ParseQuoteBody(body);
    CYahooDayAnswer summary;
    summary.ParseQuoteSummaryBody(body);
    return 0;
}

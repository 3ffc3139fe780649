// The header lines of Yahoo's cookie answer, from which the A3 cookie is taken.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/providers/yahoo/yahoo_historic_simple.h"
#include "platform/win/text_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    std::vector<CString> lines;
    size_t start = 0;
    while (start < answer.size()) {
        size_t end = answer.find('\n', start);
        end = end == std::string_view::npos ? answer.size() : end + 1;  // lines keep their end
        lines.emplace_back(jov::WideFromUtf8(answer.substr(start, end - start)).c_str());
        start = end;
    }
    const CString cookie = CYahooHistoricSimple::ExtractCookie(lines);
    if (!lines.empty()) __builtin_trap();  // the list is always emptied
    (void)cookie;
    return 0;
}

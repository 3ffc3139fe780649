// EODHD's real-time CSV answer, line by line, as the streaming thread reads it: every line
// becomes a row, and a row applied to a quote record never leaves a value it could not read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/providers/eodhd/eodhd_real_time_row.h"
#include "platform/win/text_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('\n', start);
        if (end == std::string_view::npos) end = body.size();
        const CEODHDRealTimeRow row(CString(jov::WideFromUtf8(body.substr(start, end - start))));
        // A garbled column is never also a read one.
        if (row.badColumn != 0 && row.IsRead(row.badColumn)) __builtin_trap();
        start = end + 1;
    }
    return 0;
}

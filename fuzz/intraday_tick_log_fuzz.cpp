// A quote's intraday tick log ("<source> <symbol>.csv" in the intraday folder) as the intraday
// ring reads it back at the engine's start: the header of either column order, then the records
// from the newest, and the ring as an intraday formula asks it (price, sizes, volumes, time and
// the bar values at several offsets) and written back. The first byte picks the ring's bar
// interval (every tick a record, or bars of one or five minutes).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "common/client/request_array.h"
#include "engine/historic/intraday/intraday_array.h"
#include "fuzz/fuzz_input.h"
#include "platform/win/text_convert.h"

namespace {

constexpr std::int32_t kIntervalOption = 29;  // INTRAFREQUENCY
constexpr std::int32_t kFolderOption = 56;    // the intraday folder
constexpr int kSourceId = 16;                 // EODHD

void Ask(CIntraDayArray& ring) {
    CRequestArray request;
    static constexpr LONG kFields[] = {5001, 5004, 5006, 5008, 5009, 5010, 5011, 5012, 5013, 5014};
    request.SetRowCount(static_cast<LONG>(std::size(kFields) * 3));
    request.CreateHeader(1001, L"AAPL", kSourceId, 0);
    for (const LONG offset : {0, -1, -5})
        for (const LONG field : kFields) request.AddRow(field, offset);
    for (LONG row = 1; row <= request.GetRowCount(); ++row) ring.ExportToRequest(request, row);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    static constexpr std::int32_t kIntervals[] = {0, 1, 5};
    CGlobalOptions& options = jov::fuzz::FuzzHome();
    static const std::filesystem::path folder = [&options] {
        const std::filesystem::path made = jov::fuzz::FuzzHomeFolder() / "intraday";
        std::filesystem::create_directories(made);
        options.SetStringOption(kFolderOption, CString(jov::WideFromUtf8(made.string()).c_str()));
        return made;
    }();
    options.SetLongOption(kIntervalOption, kIntervals[input.Choose(3)]);
    CIntraDayArray ring(L"AAPL", kSourceId);
    {
        const std::string_view bytes = input.View();
        std::ofstream(std::filesystem::path(jov::Utf8FromWide(ring.TickLogPath().GetString())),
                      std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ring.LoadTickLog();
    Ask(ring);
    ring.WriteTickLog();
    return 0;
}

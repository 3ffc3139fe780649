// The intraday quarter files the IB and IQFeed history sources keep and read back before they
// ask for more: the input is the current quarter's file of a symbol (its stamp line, an optional
// header, then "date time, open, high, low, close, volume" lines), found and read into the bars
// of a retrieval, which are then written back as the sources save them. The first byte picks
// the source.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/model/bars/historic_symbol_state.h"
#include "engine/providers/ib/ib_intraday_quarter_files.h"
#include "engine/providers/iqfeed/iqfeed_quarter_files.h"
#include "engine/settings/data_files.h"
#include "fuzz/fuzz_input.h"
#include "platform/com/ole_date.h"
#include "platform/win/clock.h"
#include "platform/win/file.h"

namespace {

constexpr std::int32_t kIbFolderOption = 306;
constexpr std::int32_t kIQFeedFolderOption = 301;
const CString kSymbol = L"MSFT";

struct Quarter {
    std::int32_t today = 0;
    std::int32_t year = 0;
    std::int32_t quarter = 0;
};

Quarter CurrentQuarter() {
    Quarter current;
    current.today = static_cast<std::int32_t>(jov::Clock::OleNow());
    jov::com::OleDateParts parts;
    jov::com::OleDateToParts(current.today, parts);
    current.year = parts.year;
    current.quarter = (parts.month - 1) / 3 + 1;
    return current;
}

void WriteFile(CFile& file, const jov::fuzz::FuzzInput& input) {
    file.Write(input.View().data(), static_cast<UINT>(input.View().size()));
    file.Close();
}

void ReadIbQuarter(const jov::fuzz::FuzzInput& input, const Quarter& current) {
    CFile file;
    int age = -1;
    if (!jov::fuzz::FuzzHome().GetDataFiles().OpenDataFolderFile(
            kIbFolderOption, L"Intraday",
            CIBIntradayQuarterFiles::FileName(kSymbol, current.year, current.quarter), CString(), file,
            jov::options::kOpenWrite, age))
        return;
    WriteFile(file, input);
    HistoricSymbolState state(L'I', kSymbol, 1004);
    CHistoricRetrievalInfo retrieval(1004, &state, false);
    CIBIntradayQuarterFiles files;
    files.Load(kSymbol, current.today - 10, retrieval);
    files.Save(retrieval);
}

void ReadIQFeedQuarter(const jov::fuzz::FuzzInput& input, const Quarter& current) {
    CFile file;
    int age = -1;
    if (!jov::fuzz::FuzzHome().GetDataFiles().OpenDataFolderFile(
            kIQFeedFolderOption, CString(),
            CIQFeedQuarterFiles::FileNameOf(kSymbol, current.year, current.quarter), L"Intraday", file,
            jov::options::kOpenWrite, age))
        return;
    WriteFile(file, input);
    CIQFeedQuarterFiles files(kSymbol);
    files.Find(current.today - 10);
    CHistoricBarSet bars;
    bars.symbol = kSymbol;
    bars.Kind = L'I';
    files.Read(bars);
    files.Write(bars);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const bool ib = input.Choose(2) == 0;
    static const Quarter current = CurrentQuarter();
    if (ib)
        ReadIbQuarter(input, current);
    else
        ReadIQFeedQuarter(input, current);
    return 0;
}

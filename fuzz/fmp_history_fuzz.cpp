// FMP's answers to a history download as its client reads them after each request: the daily
// price CSV (daily, weekly and monthly bars), dividends, splits and market capitalisation JSON,
// an intraday quarter's minute pages (cached, then read back from the file), and the websocket
// session's messages applied to their quote records. The first byte picks the reader.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/model/bars/historic_bar_set.h"
#include "engine/model/quarters/intra_quarter_plan.h"
#include "engine/providers/fmp/data/fmp_corporate_action_items.h"
#include "engine/providers/fmp/fmp_answer_class.h"
#include "engine/providers/fmp/fmp_historic_simple.h"
#include "engine/providers/fmp/fmp_websocket_session.h"
#include "engine/settings/data_folders.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_quotes.h"

namespace {

enum Reader {
    kDaily,
    kWeekly,
    kMonthly,
    kDividends,
    kSplits,
    kMarketCap,
    kIntradayQuarter,
    kStreamMessage,
    kReaderCount
};

const CString kSymbol = L"AAPL";

// The minute page as the quarter's download takes it: its bars into the quarter's cache file,
// which the read-back then reads.
void ReadIntradayQuarter(CFMPHistoricSimple& client) {
    const CString quarterKey = kSymbol + L"_Y2024_Q1";
    CString csv;
    if (client.lastClass == kFMPAnswerUsable) client.AppendIntradayRows(csv);
    client.WriteFileText(CIntraQuarterPlan::FmpIntradayKind(), quarterKey, L"", csv);
    client.ReadIntradayQuarterFile(quarterKey);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const int reader = input.Choose(kReaderCount);
    if (reader == kStreamMessage)
        return jov::fuzz::ParseSessionMessage<CjovWSocketsFMP>(input, {L"AAPL", L"BTCUSD", L"EURUSD"});
    jov::fuzz::EmptyFolderOf(jov::options::folder_ids::kFmp);
    CFMPHistoricSimple client;
    client.symbol = kSymbol;
    client.barSet = std::make_unique<CHistoricBarSet>();
    client.barSet->fmpLists = std::make_shared<CFMPDataLists>();
    client.m_strResponseNarrow = input.Text();
    client.ClassifyAnswer();
    switch (reader) {
        case kDaily:
        case kWeekly:
        case kMonthly:
            client.OnHistoryCsvAnswer(reader - kDaily + 1, 0);
            break;
        case kDividends:
            client.OnCorporateJsonAnswer(0);
            break;
        case kSplits:
            client.OnCorporateJsonAnswer(1);
            break;
        case kMarketCap:
            client.OnCorporateJsonAnswer(48);
            break;
        default:
            ReadIntradayQuarter(client);
            break;
    }
    return 0;
}

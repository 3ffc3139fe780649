// Stockwatch's market-day answer as the Stockwatch source takes it: the reply saved as the
// exchange's day file, the file read back line by line into its symbols' days, and the days
// stored in the source's historic database (a file in the fuzzing home, opened once).

#include <cstddef>
#include <cstdint>

#include "engine/providers/stockwatch/stockwatch_historic_simple.h"
#include "engine/providers/stockwatch/stockwatch_market_days.h"
#include "fuzz/fuzz_history.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr std::int32_t kSourceId = 1008;
const CString kDayFile = L"SWT2024-01-05.csv";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    CHistDBManager& database = jov::fuzz::FuzzHistoryDatabase(kSourceId, true);
    CStockwatchHistoricSimple client;
    client.exchangeCode = L"T";
    client.sourceId = kSourceId;
    jov::fuzz::DeliverAnswer(client, input);
    if (!client.SaveReply(kDayFile)) return 0;
    CStockWatchMarketDays days(L"T", L"TSX (Ca)", kSourceId);
    days.AddFile(client.savedPath, kDayFile);
    days.LoadFiles();
    days.StoreAll(database);
    return 0;
}

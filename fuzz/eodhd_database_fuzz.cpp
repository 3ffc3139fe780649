// EODHD's answers that the updater stores in its database (h2_eodhd2, a file in the fuzzing
// home, opened once): each is taken by the request's answer rule into its cache file, as a
// download leaves it, and stored from there by the updater's step of that kind. The fundamentals
// document, the option chain, an exchange's bulk end-of-day prices and bulk dividends of a day,
// a window of insider transactions, a year of the earnings calendar, an exchange's symbol list;
// and the exchanges list and the account answer that the start-up jobs read. The first byte
// picks the answer.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/json_document.h"
#include "engine/fundamentals/eodhd_user_info.h"
#include "engine/providers/eodhd/eodhd_historic_simple.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/providers/eodhd/threads/eodhd_exchange_items.h"
#include "engine/providers/eodhd/threads/eodhd_thread.h"
#include "engine/settings/data_folders.h"
#include "fuzz/fuzz_home.h"
#include "fuzz/fuzz_input.h"

namespace {

enum Answer {
    kFundamentals,
    kOptions,
    kBulkEndOfDay,
    kBulkDividends,
    kInsiderWindow,
    kEarningsYear,
    kSymbolList,
    kExchangeList,
    kAccount,
    kAnswerCount
};

const CString kSymbol = L"AAPL.US";

CEODHDThread* Updater() {
    static CEODHDThread* updater = [] {
        jov::fuzz::FuzzHome();
        if (CEODHDDataExchange* us = GetEODHDRequestCatalog().FindExchange(L"US")) us->m_nEnabled = 1;
        auto* made = new CEODHDThread;
        made->RunPass();  // the first pass opens the database
        return made;
    }();
    return updater;
}

void ReadExchangeList(const jov::fuzz::FuzzInput& input) {
    CJsonDocument document;
    if (!document.Parse(input.Text().c_str()) || !document.document.IsArray()) return;
    for (rapidjson::Value& element : document.document.GetArray()) ReadEODHDExchangeFields(element);
}

void ReadAccount(const jov::fuzz::FuzzInput& input) {
    CJsonDocument document;
    if (!document.Parse(input.Text().c_str()) || !document.document.IsObject()) return;
    GetEODHDRequestCatalog().SetAccount(
        std::make_unique<CEODHDData_UserInfo>(std::make_unique<CJsonItem>(&document.document)));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!Updater()->IsDatabaseReady()) __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CEODHDThread& updater = *Updater();
    CEODHDRequestCatalog& catalog = GetEODHDRequestCatalog();
    jov::fuzz::FuzzInput input(data, size);
    const int answer = input.Choose(kAnswerCount);
    if (answer == kExchangeList) {
        ReadExchangeList(input);
        return 0;
    }
    if (answer == kAccount) {
        ReadAccount(input);
        return 0;
    }
    jov::fuzz::EmptyFolderOf(jov::options::folder_ids::kEodhd);
    CEODHDHistoricSimple request;
    jov::fuzz::DeliverAnswer(request, input);
    std::atomic<bool> refused{false};
    switch (answer) {
        case kFundamentals:
            request.symbol = kSymbol;
            request.OnDocumentAnswer(catalog.Fundamentals, CEODHDHistoricSimple::kKindFundamentals);
            updater.LoadFundamentals(kSymbol);
            break;
        case kOptions:
            request.symbol = kSymbol;
            request.OnDocumentAnswer(catalog.Options, CEODHDHistoricSimple::kKindOptions);
            updater.LoadOptions(kSymbol);
            break;
        case kBulkEndOfDay:
            request.OnDatedListAnswer(catalog.HistoricBulk, L"US2024-03-28", refused);
            updater.StoreBulkHistoricFile(L"US2024-03-28");
            break;
        case kBulkDividends:
            request.OnDatedListAnswer(catalog.DividendsBulk, L"US2024-03-28", refused);
            updater.StoreBulkDividendsFile(L"US2024-03-28");
            break;
        case kInsiderWindow: {
            request.OnDatedListAnswer(catalog.InsiderTransactions, L"2024-03-28", refused);
            CEODHDThread::InsiderWindowStore store;
            updater.StoreInsiderWindow(L"2024-03-28", store);
            break;
        }
        case kEarningsYear: {
            request.OnDatedListAnswer(catalog.Earnings, L"2024", refused);
            int processed = 0, added = 0, updated = 0;
            updater.StoreEarningsYear(L"2024", processed, added, updated);
            break;
        }
        default: {
            CEODHDDataExchange* us = catalog.FindExchange(L"US");
            request.OnSymbolListAnswer(*us, L"US");
            int added = 0, updated = 0, processed = 0;
            updater.LoadExchangeSymbols(*us, added, updated, processed);
            break;
        }
    }
    return 0;
}

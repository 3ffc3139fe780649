#include "engine/providers/stockwatch/threads/data_connection_stockwatch.h"

#include <cmath>

#include "engine/core/date_helpers.h"
#include "engine/historic/dbmanager/hist_db_manager.h"
#include "engine/historic/thread/msg_thread_base.h"
#include "engine/model/bars/historic_bar_parse.h"
#include "engine/model/bars/historic_retrieval_info.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/net/curl_single.h"
#include "engine/net/url_encode.h"
#include "engine/net/web_grab.h"
#include "engine/providers/stockwatch/stockwatch_exchanges.h"
#include "engine/providers/stockwatch/stockwatch_historic_simple.h"
#include "engine/providers/stockwatch/stockwatch_host.h"
#include "engine/providers/stockwatch/stockwatch_market_days.h"
#include "engine/settings/data_files.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/file.h"

namespace {

constexpr std::int32_t kOptionUserName = 103;
constexpr std::int32_t kOptionPassword = 104;
constexpr std::int32_t kOptionMarketDays = 105;
constexpr std::int32_t kOptionRetrieveStatus = 106;
constexpr std::int32_t kUsSource = 1007;
constexpr std::int32_t kCanadianSource = 1008;
constexpr std::int32_t kSymbolHistoryDays = 360;
constexpr int kLineLimit = 255;
constexpr int kMarketCloseMinutes = 16 * 60 + 30;
constexpr const wchar_t* kSymbolPath =
    L"stocks/stocks_clsehs_prices.aspx?type=symbol&format=ascii&destination=file&carriage=0&missing=leave"
    L"&symbol=%s&region=%s&dates=%s&username=%s&password=%s";

CGlobalOptions* Options() { return GetGlobalOptions(); }
std::int32_t LongOption(std::int32_t id) { return Options() ? Options()->GetLongOption(id) : 0; }
CString StringOption(std::int32_t id) { return Options() ? Options()->GetStringOption(id) : CString(); }

// Day serial 0 (30 December 1899) was a Saturday.
bool IsSaturday(std::int32_t day) { return day % 7 == 0; }
bool IsSunday(std::int32_t day) { return day % 7 == 1; }

std::int32_t SkipWeekendBack(std::int32_t day) {
    if (IsSunday(day)) --day;
    if (IsSaturday(day)) --day;
    return day;
}

}  // namespace

CDataConnectionStockWatchHistoric::CDataConnectionStockWatchHistoric(CMsgThreadBase* owner)
    : CDataConnection(owner), database_(owner ? owner->GetMarketDayContext() : nullptr) {
    InitStockwatchExchangeLetters(letters_);
    host = StockwatchAddress();
    headerLines[0] = L"User-Agent: http-get/1.1";
    headerLines[1] = L"Host: " + HostOfAddress(host);
    headerLines[2] = L"Connection: Keep-Alive";
    urlTemplates[0] = kSymbolPath;
}

CDataConnectionStockWatchHistoric::~CDataConnectionStockWatchHistoric() = default;

bool CDataConnectionStockWatchHistoric::Fail() {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    if (retrieval.barSet) retrieval.barSet->ConnectionFailed = true;
    retrieval.statusText = L"NO CONNECT";
    return false;
}

bool CDataConnectionStockWatchHistoric::RetrieveHistory() {
    loginId_ = StringOption(kOptionUserName);
    password_ = StringOption(kOptionPassword);
    if (LongOption(kOptionRetrieveStatus) == 1) {
        Log(L"Stockwatch Daily Limit Exceeded - not processed.");
        return Fail();
    }
    if (loginId_.IsEmpty()) {
        Log(L"No Stockwatch User name");
        return Fail();
    }
    if (password_.IsEmpty()) {
        Log(L"No Stockwatch password");
        return Fail();
    }
    if (Owner()->GetJobKind() == CMsgThreadBase::kMarketDay) return LoadMarketDays();
    return RetrieveSymbol();
}

bool CDataConnectionStockWatchHistoric::DownloadPage(const CString& address, CString& page, int& error) {
    CjovCurlSingle client;
    client.SetExtraHeaders(headerLines[0], headerLines[1], headerLines[2]);
    error = 0;
    page.Empty();
    const CString path = address.Left(1) == L"/" ? address : L"/" + address;
    if (!client.Open(L"HistoricStockWatch", host, false, true) || !client.Perform(path, L"", false) ||
        client.TakeError()) {
        error = CWebGrab::kErrorCannotConnect;
        return false;
    }
    client.DecodeResponseUtf8(page);
    return true;
}

bool CDataConnectionStockWatchHistoric::RetrieveSymbol() {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    HistoricSymbolState& state = retrieval.requestState;
    if (StopRequested()) return Fail();
    std::int32_t first = 0, last = 0;
    CString trace;
    if (!PlanHistoricDateRange(state, first, last, trace)) return Fail();
    const std::int32_t since = jov::historic::TodayDayNumber() - kSymbolHistoryDays;
    CString address;
    address.Format(urlTemplates[0].GetString(), UrlEncodePathSegment(state.symbol).GetString(),
                   retrieval.sourceId == kCanadianSource ? L"C" : L"U", IsoDayText(since).GetString(),
                   UrlEncodeUtf8(loginId_).GetString(), UrlEncodeUtf8(password_).GetString());
    CString page;
    int error = 0;
    if (!DownloadPage(address, page, error)) {
        if (error == CWebGrab::kErrorInvalidServerResponse) {
            state.retrievalStatus = 2;
            return true;
        }
        NotifyOwner(3);
        CString line;
        line.Format(L"Connection Failed (%d)", error);
        Log(line);
        return Fail();
    }
    ++pageCount;
    if (page.IsEmpty()) {
        state.retrievalStatus = 2;
        return Fail();
    }
    if (page.Find(L"usage limit has been exceeded") >= 0) {
        NotifyOwner(3);
        Log(L"Stockwatch: Your daily usage limit has been exceeded...");
        if (CGlobalOptions* options = Options()) options->SetLongOption(kOptionRetrieveStatus, 1);
        return Fail();
    }
    Log(L"Connection OK");
    NotifyOwner(2);
    // The final bars are kept as every connection keeps them: in the retrieval's bar set.
    CHistoricBarSet& bars = StartBarSet(state.period, retrieval.sourceId);
    int lineStart = page.Find(L'\n');
    if (lineStart < 0) {
        state.retrievalStatus = 2;
        bars.InvalidSymbol = true;
        return true;
    }
    bool result = true;
    for (++lineStart; lineStart < page.GetLength();) {
        if (StopRequested()) {
            result = false;
            break;
        }
        const CString line = NextPageLine(page, lineStart, kLineLimit);
        if (line.Find(L',') < 0) break;
        std::unique_ptr<CHistoricBar> bar = ParseHistoricBarLine(line, kLayoutStockwatch);
        if (bar->day <= 0) continue;
        FileBar(std::move(bar));
    }
    bars.EvaluateGap();
    return result;
}

CString CDataConnectionStockWatchHistoric::NextExchangeLetter() {
    const std::int32_t sourceId = Retrieval().sourceId;
    const char* set = sourceId == kUsSource         ? letters_.usLetters
                      : sourceId == kCanadianSource ? letters_.canadianLetters
                                                    : "";
    const std::int32_t count = sourceId == kUsSource         ? letters_.usCount
                               : sourceId == kCanadianSource ? letters_.canadianCount
                                                             : 0;
    while (letterCursor_ >= 0) {
        if (letterCursor_ >= count) {
            letterCursor_ = -1;
            break;
        }
        const auto letter = static_cast<wchar_t>(set[letterCursor_++]);
        if (LongOption(StockwatchExchangeOption(letter)) == 1) return CString(letter);
    }
    return CString();
}

std::int32_t CDataConnectionStockWatchHistoric::LatestCompleteMarketDay() {
    const double local = jov::historic::LocalNow();
    const double exchange = jov::historic::ExchangeNow();
    const auto localDay = static_cast<std::int32_t>(std::floor(local));
    const auto exchangeDay = static_cast<std::int32_t>(std::floor(exchange));
    std::int32_t day = localDay;
    if (exchangeDay < localDay) {
        day = localDay - 1;
    } else if (exchangeDay == localDay) {
        const auto minutes = static_cast<int>(std::floor((exchange - exchangeDay) * 1440.0 + 1e-6));
        if (minutes < kMarketCloseMinutes) day = localDay - 1;
    }
    return SkipWeekendBack(day);
}

bool CDataConnectionStockWatchHistoric::LoadMarketDays() {
    CHistoricRetrievalInfo& retrieval = Retrieval();
    const std::int32_t latest = LatestCompleteMarketDay();
    const std::int32_t earlierDays = LongOption(kOptionMarketDays);
    if (earlierDays <= 0) {
        Log(L"Not flagged for market day data");
        return Fail();
    }
    CString letter = NextExchangeLetter();
    if (letter.IsEmpty()) {
        Log(L"No Exchanges flagged for market day data");
        return Fail();
    }
    for (; !letter.IsEmpty(); letter = NextExchangeLetter()) {
        const CString name = StockwatchExchangeName(letter[0]);
        exchangeFiles_ = std::make_unique<CStockWatchMarketDays>(letter, name, retrieval.sourceId);
        CString line;
        line.Format(L"Handle MultiDay Data for Exchange %s (%s)", name.GetString(), letter.GetString());
        Log(line);
        Log(L"Step 1: Download Data");
        std::int32_t day = latest;
        for (std::int32_t n = 0; n <= earlierDays; ++n) {
            if (StopRequested()) return false;
            if (!CollectDay(letter, day)) return false;
            day = SkipWeekendBack(day - 1);
        }
        Log(L"Step 2: Load files and update data");
        exchangeFiles_->LoadFiles();
        if (database_) {
            exchangeFiles_->StoreAll(*database_);
            database_->RaiseMarketDayCount();
        }
        line.Format(L"End processing for Exchange %s (%s)", name.GetString(), letter.GetString());
        Log(line);
        exchangeFiles_.reset();
    }
    return true;
}

bool CDataConnectionStockWatchHistoric::CollectDay(const CString& letter, std::int32_t day) {
    const CString name = L"SW" + letter + IsoDayText(day) + L".csv";
    if (database_ && database_->HasStatusRow(name)) {
        Log(L"Already Loaded:" + name);
        return true;
    }
    const CGlobalOptions* options = Options();
    CFile unused;
    if (options &&
        options->GetDataFiles().OpenStockwatchFile(letter, name, unused, jov::options::kOpenExists)) {
        Log(L"Loaded:" + name);
        CString folder =
            jov::options::WithFinalSeparator(StringOption(jov::options::folder_ids::kStockwatch) + letter);
        exchangeFiles_->AddFile(folder + name, name);
        return true;
    }
    Log(L"Retrieve: " + name);
    for (int attempt = 1; attempt <= kSaveTries; ++attempt) {
        if (StopRequested()) return false;
        CStockwatchHistoricSimple client;
        client.loginId = loginId_;
        client.password = password_;
        client.exchangeCode = letter;
        client.sourceId = Retrieval().sourceId;
        client.notifyWindow = Owner()->GetNotifyWindow();
        if (!client.Open() || !client.RequestMarketDay(day)) {
            NotifyOwner(3);
            Log(L"Connection Failed");
            Fail();
            return true;  // the next day is tried
        }
        if (client.SaveReply(name)) {
            exchangeFiles_->AddFile(client.savedPath, name);
            return true;
        }
        Log(L"Connection Failed, Try Again:" + name);
        if (LongOption(kOptionRetrieveStatus) == 1) return false;
    }
    // A day that never arrives whole (an exchange holiday, for one) is left for a later run.
    return true;
}

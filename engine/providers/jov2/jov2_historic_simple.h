#pragma once
// CJOV2HistoricSimple: the HTTP client of the maker's own data service. One object carries one
// exchange and is then destroyed:
//  - the equity exchange (RequestEquityInfo): history, fundamentals and corporate actions of
//    one symbol in up to three packages, parts "A", "All" and "B", the latter two fetched only
//    when the service's version of the part differs from the one the engine holds;
//  - the intraday list exchange (RequestIntraday): the quote list, or the company and
//    statistics lists, of every symbol added to the service's lists;
//  - the addition of symbols to those lists (AddIntradaySymbols).
// Every request is a POST of a form body; the answer is an 8-byte status word ("OK" for an
// addition) or a zip package of tab-separated files, read in memory into the package
// containers. The base address is a setting; while it is empty nothing is sent.

#include <functional>
#include <memory>
#include <vector>

#include "engine/net/curl_single.h"
#include "engine/providers/jov2/jov2iex2_data.h"
#include "engine/providers/jov2/jov2iex2_data_market.h"
#include "engine/providers/jov2/raw_quote_jov2_update_info.h"

// A daily bar of the equity exchange's price history.
struct CJOV2DailyBar {
    double date = 0;
    double open = 0, high = 0, low = 0, close = 0, volume = 0;
};

// What an equity exchange brought for its symbol: the daily bars that may be stored (bars of
// the current Eastern day only from 16:30 on), the service's marks and the symbol's package.
struct CJOV2EquityResult {
    CString symbol;
    int kind = 0;
    int sourceId = 0;
    bool symbolNotFound = false;
    bool upToDate = false;
    std::vector<CJOV2DailyBar> bars;
    std::unique_ptr<Cjov2iex2Data> package;
};

class CJOV2HistoricSimple : public CjovCurlSingle {
  public:
    // The status logs of the own service's sources.
    static constexpr int kHistoricalSource = 1032;
    static constexpr int kRealTimeSource = 17;
    static constexpr const wchar_t* kEquityPath = L"/jov2Data/V2/GetEquityInfo";
    static constexpr const wchar_t* kIntradayPath = L"/jov2Data/V3Intra/GetIntra";
    static constexpr const wchar_t* kAddSymbolsPath = L"/jov2Data/V3Intra/AddIntraSymbol";

    CJOV2HistoricSimple();
    ~CJOV2HistoricSimple() override;

    // Opens the request on the service's base address (setting); false, with one log line per
    // process, while the address is empty.
    bool Open();

    // The equity exchange of one symbol; `stored` is the update information the engine holds
    // (may be null; the object owns it from here). True when every request sent was answered.
    bool RequestEquityInfo(int kind, const CString& symbol, std::unique_ptr<CRawQuoteJOV2UpdateInfo> stored);
    // One intraday list request ("All" with the version of the last quote package, "PLUS" with
    // that of the last company package). False on a transport error or a "nothing new" answer.
    bool RequestIntraday(const CString& part, const CString& version);
    // Adds comma-separated symbols to the intraday lists; true when the service accepted them.
    bool AddIntradaySymbols(const CString& part, const CString& version, const CString& symbols);

    // The equity exchange's result; the caller takes it over.
    std::unique_ptr<CJOV2EquityResult> TakeEquityResult() { return std::move(result_); }
    // The market package of the last intraday request (null before one).
    Cjov2iex2DataMarket* MarketPackage() const { return market_.get(); }
    const CString& PackageVersion() const { return packageVersion_; }

    // The current US Eastern (exchange) time, for the day-close rule of the bars; the default
    // is the local time less the market time service's local-to-Eastern offset.
    std::function<double()> easternNow;

    // The version references of the last equity reply and its data type.
    CString dataType, refA, refB, refC, refD, refX;
    bool noChange = false;

    // The steps of the equity exchange around its replies, and the reply readers (each right
    // after its request's transfer): a result is started for the symbol, each reply of the
    // exchange read into its package, and the result finished with the package's bars.
    void StartEquityResult(int kind, const CString& symbol, std::unique_ptr<CRawQuoteJOV2UpdateInfo> stored);
    bool ReadEquityInfoReply();
    void FinishEquityResult();
    bool ReadIntradayReply();

  private:
    bool SendEquityInfoRequest(const CString& part, const CString& symbol);
    void ReadVersionHeaders();
    void AddEquityInfoFile(const CString& name, const CString& content);
    bool NeedsPackageFile(int rowType) const;
    void TransferHistoricRows(int kind);
    void AddMarketListFile(const CString& name, const CString& content);
    // The completion step: true when the transfer ended without a transport error; after one
    // the error goes to the source's log, the handle is closed and the request is idle.
    bool FinishTransfer(int logId);
    // Reads the response as a zip package, member by member, and frees it; false, with a line
    // in the log, when it is none.
    bool ReadPackageReply(int logId,
                          const std::function<void(const CString& name, const CString& content)>& onMember);
    // Sets a Zip column of the package's update information from a version reference.
    void SetZipColumn(const wchar_t* column, const CString& reference);
    // Whether a stored Zip column differs from the service's reference.
    bool Differs(const wchar_t* column, const CString& reference) const;

    std::unique_ptr<CJOV2EquityResult> result_;
    std::unique_ptr<Cjov2iex2Data> package_;
    std::unique_ptr<Cjov2iex2DataMarket> market_;
    std::unique_ptr<CRawQuoteJOV2UpdateInfo> stored_;
    CString packageVersion_;
};

// A form body: each pair "&" key "=" value, the value form-encoded so that no value can add a
// key of its own.
CString BuildFormBody(std::initializer_list<std::pair<const wchar_t*, CString>> pairs);

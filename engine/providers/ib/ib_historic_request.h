#pragma once
// CIBHistoricRequest: one historical-data request to the workstation. It takes its contract
// from the quote's contract text and security type, chooses bar size, duration, price kind and
// the regular-hours flag from the settings, and owns the bars collected for it until the
// handler hands them on.

#include <memory>
#include <string>
#include <vector>

#include "common/helpers/contract_text.h"
#include "engine/providers/ib/ib_contract.h"
#include "engine/providers/ib/ib_intraday_quarter_files.h"
#include "engine/quotes/quote_intraday_links.h"

class CHistoricBarSet;
class CHistoricRetrievalInfo;
class CQuote2;

// Bar size, duration and bar length of a request.
struct CIBBarRequest {
    std::string barSize = "1 secs";
    std::string duration = "1000 S";
    int barMinutes = 0;
};

// A backfill of a streaming quote's intraday array, from the intraday settings: minor-second
// bars (option 190 with the seconds of option 189), else the bar length of option 29.
CIBBarRequest IBBacklogBars(int minorSeconds, int frequencySeconds, int frequencyMinutes);
// A request of the historical source by period kind (1 daily, 2 weekly, 3 monthly; 7 one-minute
// bars over `days`), the security type and option 309's years.
CIBBarRequest IBHistoricBars(int periodKind, const CString& securityType, int years, int days);
// The days a one-minute request asks for: from the first wanted day (an Excel day; 0 for none)
// to now with four days' margin, else the days setting, else from the newest cached day (0:
// nothing cached) with at least 4; 0 means a year.
int IBIntradayDayCount(double firstWantedDay, double now, int daysSetting, double newestCachedDay);
// "TRADES" for the security types that trade, "MIDPOINT" for the quoted ones (CASH, CFD...).
std::string IBPriceKind(const CString& securityType);
// The contract of a quote's contract text and security type.
CIBContract IBContractOf(const ContractTextParts& parts, const CString& securityType,
                         const CString& currency);

class CIBHistoricRequest {
  public:
    CIBHistoricRequest();
    ~CIBHistoricRequest();

    // A backfill of a streaming quote (its bars go to the quote's intraday array, or, when the
    // quote asks for a day backfill, to a day bar set for its intraday store): fills the
    // contract and the request parameters from the quote and the settings and logs "Send
    // Backlog Request " with the symbol. Sends nothing itself.
    void Send(const CQuote2& quote);
    // A request of the IB history source for the retrieval of a job kind (1 daily, 2 weekly,
    // 3 monthly, 7 one-minute bars, whose cached quarters are read into the retrieval first);
    // logs "Send Historic Request " with the symbol. Sends nothing itself.
    void SendHistoric(CHistoricRetrievalInfo& retrieval, int jobKind);
    // After a one-minute answer: the retrieval's days back into their quarter files.
    void SaveIntradayCsv(CHistoricRetrievalInfo& retrieval) { quarterFiles.Save(retrieval); }
    void FreeBars();
    // A request still collecting bars.
    bool HoldsBars() const { return backlogBars || dayBars; }
    // Adds one bar, stamped with the time given, to the day bar set or the backlog list.
    void AddBacklogBar(double time, const CIBBar& bar);

    ContractTextParts parts;
    CIBContract contract;
    int barMinutes = 0;
    std::unique_ptr<std::vector<CIntradayBackfillBar>> backlogBars;
    // Today's one-minute history of a quote that asked for a day backfill, for its store.
    std::unique_ptr<CHistoricBarSet> dayBars;
    long requestId = -1;
    std::string duration;
    std::string barSize;
    std::string whatToShow;
    int regularHours = 0;
    CIBContractDetailsAnswer contractInfo;
    CIBIntradayQuarterFiles quarterFiles;
};

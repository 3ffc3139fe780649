#pragma once
// CCrashStatusSnapshot: the engine's state as a crash report shows it: the time it was taken,
// the main worker objects, the symbol lists of the live quote sets, the request lists of the
// historic connections and the texts of the status logs. A signal handler may gather none of it,
// so the record is filled while the engine runs, every few seconds (CCrashReportKeeper), and the
// report carries its texts as they stood at the last fill; the record also stays in memory for
// whoever reads a core dump.

#include <array>

#include "platform/win/cstring.h"

class CGlobalDoc;
class CGuiThread;

class CCrashStatusSnapshot {
  public:
    static constexpr int kQuoteSetCount = 10;
    static constexpr int kHistoricalsCount = 11;
    static constexpr int kWorkerCount = 5;
    static constexpr int kLogCount = 37;
    static constexpr int kJov2TailLength = 10000;

    CCrashStatusSnapshot() = default;
    ~CCrashStatusSnapshot() = default;

    // Quote sets of IQFeed, TD Ameritrade, Schwab, EODHD, FMP, Yahoo, IB, Tradier, JOV2, Tiingo.
    std::array<const void*, kQuoteSetCount> quoteSets{};
    // Historicals of IQFeed, TD Ameritrade, Tradier, Yahoo, IB, EODHD, FMP, Norgate US and AU,
    // JOV2, Tiingo.
    std::array<const void*, kHistoricalsCount> historicals{};
    const CGuiThread* guiThread = nullptr;
    // Norgate, EODHD, FMP, Tradier and Schwab updaters.
    std::array<const void*, kWorkerCount> workers{};
    // The logs in kLogIds order; the text after the JOV2 historic log is jov2RealtimeTail.
    std::array<CString, kLogCount> logTexts;
    // The last 10000 characters of the JOV2 real-time log when that log is longer.
    CString jov2RealtimeTail;
    // Symbol lists in the order IQFeed, Schwab, TD Ameritrade, JOV2, EODHD, FMP, Tradier,
    // Yahoo, IB, Tiingo.
    std::array<CString, kQuoteSetCount> symbolLists;
    // Request lists in the order IQFeed, TD Ameritrade, JOV2, Tradier, Yahoo, Tiingo, IB, EODHD,
    // FMP, Norgate US, Norgate AU.
    std::array<CString, kHistoricalsCount> requestLists;
    // Local time of the last fill as an OLE date.
    double crashTime = 0.0;
    // Each log's change count when its text was taken, plus one (0: never taken): a fill takes
    // again only the logs that changed since.
    std::array<unsigned, kLogCount> logVersions{};

    static const std::array<int, kLogCount> kLogIds;
    // The real-time source of each symbol list and the historic source of each request list.
    static const std::array<int, kQuoteSetCount> kSymbolListSources;
    static const std::array<int, kHistoricalsCount> kRequestListSources;
};

// Fills every field (a log's text only when the log changed since the last fill). A missing
// document, thread, set or log leaves its fields null or empty. Not for a signal handler: it
// takes the sets' and logs' locks.
void FillCrashStatusSnapshot(CCrashStatusSnapshot& snapshot, CGlobalDoc* doc, const CGuiThread* guiThread);

#pragma once
// CCrashStatusSnapshot: a heap record whose only purpose is to be found in a full-memory dump
// of a crashed engine. The crash callback fills it with the crash time, the main worker objects,
// the symbol lists of the live quote sets, the request lists of the historic connections and the
// texts of the status logs. The engine never writes it anywhere and never reads it back.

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
    // Local time of the crash as an OLE date.
    double crashTime = 0.0;

    static const std::array<int, kLogCount> kLogIds;
};

// Fills every field; called only from the crash callback. A missing document, thread, set or log
// leaves its fields null or empty.
void FillCrashStatusSnapshot(CCrashStatusSnapshot& snapshot, CGlobalDoc* doc, const CGuiThread* guiThread);

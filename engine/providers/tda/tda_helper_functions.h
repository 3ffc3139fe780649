#pragma once
// CTDAHelperFunctions: what every TD Ameritrade class of the engine shares (the REST and OAuth
// client, the price-history client, the streamer): the fixed values of the connection, the
// OAuth client id, the price-history request path, and the streamer's address and JSON
// requests over the user principals that the embedding class sets.

#include <cstdint>

#include "platform/win/cstring.h"

class CTDAUserPrincipals;

// The TD Ameritrade API's base address (the host setting, without a trailing slash: request
// paths begin with one).
CString TdaApiBase();

// Milliseconds since 1970-01-01 of 00:00 of a whole OLE day; days before 9495 count as 9495.
std::int64_t DayToEpochMillis(int day);

// What a price-history request of a retrieval kind asks for (TD Ameritrade's and Schwab's
// share it): kinds 1 to 3 daily, weekly, monthly bars of years; other kinds minutes of days
// (7 from the start day, 8 the current day, others at the intraday setting's bar length). With
// a start day the range begins at the first of its month and ends at today's midnight; without,
// it spans the last 10 days (today only for kind 8) up to now. Dates in exchange time.
struct CPriceHistoryRange {
    const wchar_t* periodType = L"year";
    const wchar_t* frequencyType = L"daily";
    int frequency = 1;
    std::int64_t startMillis = 0;
    std::int64_t endMillis = 0;
};
CPriceHistoryRange PriceHistoryRange(int kind, int startDay);

class CTDAHelperFunctions {
  public:
    static constexpr const wchar_t* kClientIdSuffix = L"@OQBV.YYYSYTZ";

    CTDAHelperFunctions();

    // The OAuth client id: the user's own consumer key, else the application's, with the suffix.
    CString GetClientId() const;
    // The path and query of one price-history request: kind 1 daily, 2 weekly, 3 monthly, other
    // kinds minutes (7 from the start day, 8 the current day); start day 0 for none. The symbol
    // is percent-encoded into the path.
    CString BuildPriceHistoryPath(int kind, const CString& symbol, int startDay) const;
    // "wss://" + the streamer's socket host + "/ws"; empty without principals.
    CString GetStreamerUrl() const;
    // The streamer's LOGIN request; empty when the principals hold no account (nothing can be
    // filled in, so nothing must be sent).
    CString BuildLoginRequest(std::int64_t requestId) const;
    // One streamer request; parameters is the text of a JSON object or empty.
    CString BuildStreamerRequest(std::int64_t requestId, const CString& service, const CString& command,
                                 const CString& parameters) const;

    // Constants of the connection for the helper's users.
    const CString clientVersion;
    const CString sourceTag;
    const std::int32_t realtimeSourceId;
    const std::uint32_t historicSourceId;
    const CString fieldNumbers[8];

    // Not owned: the embedding class frees it.
    CTDAUserPrincipals* userPrincipals = nullptr;
};

// The connection's pauses (request pacing, rate-limit waits): a sleep on the real clock; when
// a test has stopped the engine's clock, the clock is moved on instead, so that the wait is seen
// in the time the engine reads without holding the test up.
void TdaWait(int milliseconds);

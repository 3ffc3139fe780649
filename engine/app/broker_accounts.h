#pragma once
// The brokers' place in the running engine: their account holders in the options object, the
// portfolio handler behind the router, E*Trade's refresh finished on the day-quote pass, and the
// account command (hot key Z) that begins a refresh of every broker.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win/cstring.h"

class CHiddenFrame;
class CSourceInfoBase;

void InstallBrokerAccounts(CHiddenFrame* frame);

// The account command: every broker that `find` gives a holder for begins a refresh, in the
// order E*Trade, IB, Schwab, Tradier.
void BeginAccountRequests(const std::function<CSourceInfoBase*(std::int32_t)>& find);

// A historic source's stored daily closes of a symbol, newest first, at most `count`; none while
// the historic thread or the source is not running. A symbol the source lacks is added to it, so
// its history is fetched later (the portfolio's chart asks again after new rows).
std::vector<double> StoredDailyCloses(const CString& source, const CString& symbol, std::size_t count);

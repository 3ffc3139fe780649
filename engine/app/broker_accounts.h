#pragma once
// The brokers' place in the running engine: their account holders in the options object, the
// portfolio handler behind the router, E*Trade's refresh finished on the day-quote pass, and the
// account command (hot key Z) that begins a refresh of every broker.

#include <cstdint>
#include <functional>

class CHiddenFrame;
class CSourceInfoBase;

void InstallBrokerAccounts(CHiddenFrame* frame);

// The account command: every broker that `find` gives a holder for begins a refresh, in the
// order E*Trade, IB, Schwab, Tradier.
void BeginAccountRequests(const std::function<CSourceInfoBase*(std::int32_t)>& find);

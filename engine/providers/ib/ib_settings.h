#pragma once
// The settings the Interactive Brokers code reads, through the engine's options object.

#include <cstdint>

// The workstation connection's settings.
inline constexpr int kOptionIbClientId = 62;         // IBCLIENTID
inline constexpr int kOptionIbHistoryClientId = 67;  // IBCLIENTIDHIST
inline constexpr int kOptionIbPort = 129;            // IBPORT
inline constexpr int kOptionIbAccountData = 447;     // IB_REQUESTACCOUNTINFO

// A long setting; 0 while no options object is installed.
std::int32_t IBLongOption(int id);

// A bar time in the zone the user chose: exchange (Eastern) time with setting 72
// (IB_SHOWEASTERNTIME) at 1, else local time as received.
double IBShownBarTime(double localTime);

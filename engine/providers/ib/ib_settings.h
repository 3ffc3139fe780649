#pragma once
// The settings the Interactive Brokers code reads, through the engine's options object.

#include <cstdint>

// A long setting; 0 while no options object is installed.
std::int32_t IBLongOption(int id);

// A bar time in the zone the user chose: exchange (Eastern) time with setting 72
// (IB_SHOWEASTERNTIME) at 1, else local time as received.
double IBShownBarTime(double localTime);

#pragma once
// The table set of a new Norgate database (kind 2): NorgateMaster, the fourteen symbol tables
// and the three constituents tables, in that order.

// Registers the set with the database framework; safe to call more than once.
void RegisterNorgateTableSet();

#pragma once
// The tables every running updater offers, as one IUpdaterTables for the options store: each
// updater adds its database's tables by historic source id when they are open and removes them
// before it closes them, so the historical answers and the grids find whichever are open.

#include <cstdint>

#include "engine/settings/global_options.h"

// The source's tables (null removes them); the registry is installed in the options on first use.
void SetUpdaterTablesOfSource(std::int32_t historicSourceId, const IUpdaterTables* tables);

#pragma once
// The engine's own window resources: the toolbars of its floating windows and the strings of
// their commands ("status text\ntooltip"), in the process's resource chain from the first use.

#include "platform/win/win_types.h"

// The toolbar of the statistics, dashboard and FX data windows.
inline constexpr UINT kStatisticsToolbar = 173;

// Adds the engine's table to the resource chain once; later calls do nothing.
void EnsureWindowResources();

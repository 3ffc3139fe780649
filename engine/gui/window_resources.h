#pragma once
// The engine's own window resources: the toolbars of its floating windows and the strings of
// their commands ("status text\ntooltip"), in the process's resource chain from the first use.

#include "platform/win/win_types.h"

// The toolbar of the board windows (dashboard, FX data, worker status): refresh, add symbols,
// field chooser.
inline constexpr UINT kBoardToolbar = 173;
// The statistics window's toolbar: the symbol and data source lists.
inline constexpr UINT kStatisticsToolbar = 178;
// The intraday window's: symbol box, source list, refresh, field chooser (20 x 20).
inline constexpr UINT kIntradayToolbar = 188;
// The SQN window's: refresh, add symbols, field chooser.
inline constexpr UINT kSQNToolbar = 209;
// The historic intraday window's: symbol box, source list, refresh, bar length to add, add,
// regular hours, field chooser.
inline constexpr UINT kHistoricIntradayToolbar = 215;
// The provider windows' (Schwab, Tradier, EODHD): requery all, add symbols, field chooser.
inline constexpr UINT kProviderToolbar = 222;
// The Norgate window's: requery all, add symbols, field chooser (20 x 20).
inline constexpr UINT kNorgateToolbar = 220;
// The FMP window's, with the same buttons.
inline constexpr UINT kFMPProviderToolbar = 273;
// The portfolio window's: refresh, re-request the brokers' data, field chooser.
inline constexpr UINT kPortfolioToolbar = 274;

// The intraday downloader's: choose symbol, choose data source, refresh, add symbol, field
// chooser (the same buttons as the period views').
inline constexpr UINT kDownloaderToolbar = 194;
// The intraday downloader's property list's own: "Start Downloads".
inline constexpr UINT kStartDownloadsToolbar = 214;
inline constexpr UINT kStartDownloadsCommand = 32934;

// The context menu over a read-only text (a log, a description): "Copy", "Select All".
inline constexpr UINT kTextContextMenu = 203;
inline constexpr UINT kTextMenuCopy = 57634;
inline constexpr UINT kTextMenuSelectAll = 57642;

// Adds the engine's table to the resource chain once; later calls do nothing.
void EnsureWindowResources();

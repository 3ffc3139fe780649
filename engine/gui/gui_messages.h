#pragma once
// The messages of the engine's internal notification protocol: what the workers, dialogs and
// the application post to the hidden frame and to the GUI thread.

#include "platform/win/messages.h"

inline constexpr UINT WM_JOV_TRAY_NOTIFY = WM_USER + 3;         // tray icon and hot keys
inline constexpr UINT WM_JOV_TRAY_STATUS = WM_USER + 4;         // status code in lParam
inline constexpr UINT WM_JOV_PASS = WM_USER + 16;               // one pass, or the stop request
inline constexpr UINT WM_JOV_SOURCE_CHANGED = WM_USER + 21;     // source id, 0 / 998 / 999
inline constexpr UINT WM_JOV_DIALOG_CLOSED = WM_USER + 22;      // dialog resource id, sign-in kind
inline constexpr UINT WM_JOV_DOWNLOAD_FINISHED = WM_USER + 23;  // an intraday download finished
inline constexpr UINT WM_JOV_OPEN_STATUS = WM_USER + 26;        // source id in lParam
inline constexpr UINT WM_JOV_START_MESSAGE = WM_USER + 27;      // the maker's start message arrived
// The data windows' refresh requests of the workers.
inline constexpr UINT WM_JOV_STOCKS_REQUERIED = WM_USER + 24;  // the stock manager re-queried
inline constexpr UINT WM_JOV_NORGATE_CHANGED = WM_USER + 25;   // the Norgate tables changed
inline constexpr UINT WM_JOV_EODHD_CHANGED = WM_USER + 29;     // wParam 1: re-query all
inline constexpr UINT WM_JOV_EODHD_PERIOD_CHANGED = WM_USER + 30;
inline constexpr UINT WM_JOV_FMP_CHANGED = WM_USER + 31;  // wParam 1: re-query all
inline constexpr UINT WM_JOV_FMP_PERIOD_CHANGED = WM_USER + 32;
inline constexpr UINT WM_JOV_TRADIER_CHANGED = WM_USER + 35;  // wParam 1: re-query all
inline constexpr UINT WM_JOV_SCHWAB_CHANGED = WM_USER + 36;   // wParam 1: re-query all
inline constexpr UINT WM_JOV_PORTFOLIO_CHANGED = WM_USER + 38;

// Commands of the engine.
inline constexpr UINT ID_JOV_APP_EXIT = 32864;  // the engine's Exit (tray menu, hot key M)

// Posted to the application thread when the system asks the engine to stop (SIGTERM, SIGINT):
// the same shutdown as the Exit command.
inline constexpr UINT WM_JOV_STOP_REQUEST = WM_USER + 60;
// Posted to the GUI thread: run the tasks other threads handed it.
inline constexpr UINT WM_JOV_RUN_TASKS = WM_USER + 61;
// To the application's thread: answers waiting clients asked for changed; the clients are told.
inline constexpr UINT WM_JOV_HISTORY_READY = WM_USER + 62;

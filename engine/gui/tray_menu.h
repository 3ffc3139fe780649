#pragma once
// The tray menu: what a right click on the tray icon and the hot key Ctrl+Alt+Shift+Q show. Its
// items follow the settings and the sources in use: the data windows of the enabled providers,
// a refresh item for each running quote set and each historical source in the list; the support
// item and the windows no other menu offers ("View Data" > "More") only when a right click asked
// for it with Ctrl and Alt held.

#include "platform/ui/popup_menu.h"
#include "platform/win/win_types.h"

class CGlobalOptions;
class CGlobalDoc;

// The commands of the tray menu.
namespace TrayCommand {
inline constexpr UINT StockManager = 32850;
inline constexpr UINT DayList = 32852;
inline constexpr UINT HistoricView = 32853;
inline constexpr UINT DayView = 32854;
inline constexpr UINT IntradayView = 32855;
inline constexpr UINT Status = 32856;
inline constexpr UINT AddSymbols = 32867;
inline constexpr UINT RefreshAll = 32859;
inline constexpr UINT PauseDataRetrieval = 32860;
inline constexpr UINT Preferences = 32861;
inline constexpr UINT HelpTopics = 32862;
inline constexpr UINT About = 57664;
inline constexpr UINT Exit = 32864;
inline constexpr UINT SendProgramInfo = 32904;
inline constexpr UINT Portfolio = 32967;
inline constexpr UINT HistoricIntradayView = 32950;
inline constexpr UINT HistoricPeriodView = 32948;
inline constexpr UINT NorgateData = 32901;
inline constexpr UINT EodhdData = 32957;
inline constexpr UINT EodhdPeriodView = 32958;
inline constexpr UINT FmpData = 32960;
inline constexpr UINT FmpPeriodView = 32961;
inline constexpr UINT TradierView = 32964;
inline constexpr UINT SchwabView = 32965;
inline constexpr UINT XHViewer = 32903;
inline constexpr UINT Statistics = 32905;
inline constexpr UINT Dashboard = 32906;
inline constexpr UINT FxData = 32966;
inline constexpr UINT SQNView = 32900;
}  // namespace TrayCommand

// The image at the top of the menu's logo strip (the resource table's).
inline constexpr unsigned kTrayMenuLogo = 165;

// How the menu was asked for.
struct TrayMenuRequest {
    bool byHotkey = false;         // Ctrl+Alt+Shift+Q rather than a right click
    bool programInfoSent = false;  // the program information went to support in this run
    bool ctrlAndAltDown = false;   // both held down as the menu opens

    // A right click with Ctrl and Alt held: the hot key's own modifiers never count.
    bool AsksForHiddenItems() const { return !byHotkey && ctrlAndAltDown; }
};

// Fills the empty menu from the options and the global document as they stand.
void BuildTrayMenu(jov::ui::PopupMenu& menu, const CGlobalOptions& options, const CGlobalDoc& doc,
                   const TrayMenuRequest& request);

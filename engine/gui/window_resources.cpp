#include "engine/gui/window_resources.h"

#include <array>
#include <mutex>

#include "platform/win/resources.h"

namespace {

using namespace jov::win;

constexpr std::array<UINT, 3> kBoardToolbarButtons = {32865, 32866, 32911};
constexpr std::array<UINT, 2> kStatisticsToolbarButtons = {32868, 32869};
constexpr std::array<UINT, 4> kIntradayToolbarButtons = {32907, 32908, 32909, 32919};
constexpr std::array<UINT, 4> kSQNToolbarButtons = {32930, 32933, 0, 32912};
constexpr std::array<UINT, 8> kHistoricIntradayToolbarButtons = {32937, 32938, 32939, 0,
                                                                 32953, 32955, 32956, 32940};
constexpr std::array<UINT, 3> kProviderToolbarButtons = {32943, 32944, 32912};
constexpr std::array<UINT, 3> kPortfolioToolbarButtons = {32971, 32972, 32976};
constexpr std::array<UINT, 6> kDownloaderToolbarButtons = {32873, 32874, 32875, 32876, 0, 32912};
constexpr std::array<UINT, 1> kStartDownloadsToolbarButtons = {kStartDownloadsCommand};

constexpr std::array kToolbars = {
    ToolbarResource{kBoardToolbar, 1, 16, 15, kBoardToolbarButtons},
    ToolbarResource{kStatisticsToolbar, 1, 16, 15, kStatisticsToolbarButtons},
    ToolbarResource{kIntradayToolbar, 1, 20, 20, kIntradayToolbarButtons},
    ToolbarResource{kSQNToolbar, 1, 16, 15, kSQNToolbarButtons},
    ToolbarResource{kHistoricIntradayToolbar, 1, 16, 15, kHistoricIntradayToolbarButtons},
    ToolbarResource{kProviderToolbar, 1, 16, 15, kProviderToolbarButtons},
    ToolbarResource{kFMPProviderToolbar, 1, 16, 15, kProviderToolbarButtons},
    ToolbarResource{kPortfolioToolbar, 1, 16, 15, kPortfolioToolbarButtons},
    ToolbarResource{kDownloaderToolbar, 1, 16, 15, kDownloaderToolbarButtons},
    ToolbarResource{kStartDownloadsToolbar, 1, 16, 15, kStartDownloadsToolbarButtons},
    ToolbarResource{kNorgateToolbar, 1, 20, 20, kProviderToolbarButtons},
};

// Status text, then the tooltip after the line break.
constexpr std::array kStrings = {
    StringResource{32865, L"Update the display, and apply deletions etc.\nRefresh Data and Apply Settings"},
    StringResource{32866, L"Open dialog to add symbols\nAdd Symbol"},
    StringResource{32868, L"Choose Symbol\nChoose Symbol"},
    StringResource{32869, L"Chose Data Source\nChoose Data Source"},
    StringResource{32907, L"Enter Symbol\nEnter Symbol"},
    StringResource{32908, L"Choose Data Source\nChoose Data Source"},
    StringResource{32909, L"Update the display, apply symbol entry\nRefresh Data"},
    StringResource{32939, L"Update the display, apply symbol entry\nRefresh Data"},
    StringResource{32940, L"Customize columns (using drag and drop)\nField Chooser"},
    StringResource{32955, L"Add additional X minute Interval\nAdd Interval"},
    StringResource{32911, L"Customize columns (using drag and drop)\nField Chooser"},
    StringResource{32912, L"Customize colums (using drag and drop)\nField Chooser"},
    StringResource{32919, L"Customize columns (using drag and drop)\nField Chooser"},
    StringResource{32930, L"Update the display\nRefresh Data"},
    StringResource{32933, L"Open dialog to add symbols\nAdd Symbol"},
    StringResource{32971, L"Refresh the display to see up to date data\nRefresh"},
    StringResource{32972, L"Re-request the data from the brokers\nRe-request data"},
    StringResource{32976, L"Customize columns (using drag and drop)\nField Chooser"},
    StringResource{kStartDownloadsCommand, L"Start Downloads\nStart Downloads"},
};

constexpr std::array kTextMenuItems = {MenuItemResource{kTextMenuCopy, L"Copy"},
                                       MenuItemResource{kTextMenuSelectAll, L"Select All"}};
constexpr std::array kMenus = {MenuResource{kTextContextMenu, L"Text", kTextMenuItems}};

constexpr ResourceModule kModule{L"jovEng1", {}, kMenus, kStrings, kToolbars, {}};

}  // namespace

void EnsureWindowResources() {
    static std::once_flag added;
    std::call_once(added, [] { AddResourceModule(kModule); });
}

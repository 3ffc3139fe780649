#pragma once
// The numbers of the resource library's resources and controls. The library and the engine's
// grid code are built against this one table, so neither can drift from the other.

#include "platform/win/win_types.h"

namespace jov::xtras {

// The file the engine loads; the status line of a missing library names it.
inline constexpr const wchar_t* kLibraryName = L"libjovXtras.so";

// The filter list page of a column header's filter popup, and its controls. The text, number
// and date fields share one place: the page shows the one that fits the column.
inline constexpr UINT kFilterListDialog = 7295;
inline constexpr UINT kFilterTextEdit = 7296;
inline constexpr UINT kFilterNumberEdit = 7306;
inline constexpr UINT kFilterDateButton = 7305;
inline constexpr UINT kFilterValueList = 7304;
inline constexpr UINT kFilterOk = 1;
inline constexpr UINT kFilterCancel = 2;

// The column header's menu and its commands.
inline constexpr UINT kHeaderMenu = 7166;
inline constexpr UINT kSortAscending = 7300;
inline constexpr UINT kSortDescending = 7301;
inline constexpr UINT kSetCustomFilter = 7302;
inline constexpr UINT kClearFilter = 7303;

// The command images: toolbar 7298 with its 16-colour bitmap (for displays of 8 bits per pixel
// or fewer) and the full-colour PNG 7299 of the same buttons.
inline constexpr UINT kCommandToolbar = 7298;
inline constexpr UINT kCommandImagesPng = 7299;
inline constexpr int kCommandImageSize = 16;

// The column-header buttons, 12x12 each, in this order.
inline constexpr UINT kHeaderButtonsPng = 7232;
inline constexpr int kHeaderButtonSize = 12;
enum HeaderButtonImage {
    kMenuButton,
    kSortedUp,
    kSortedDown,
    kFiltered,
    kFilteredSortedUp,
    kFilteredSortedDown
};

}  // namespace jov::xtras

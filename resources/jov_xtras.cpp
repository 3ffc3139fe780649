// libjovXtras.so: the dialog, menu, strings and images of the grids' sort and filter interface.
// The library has no behaviour of its own: loading it adds its table to the process's resource
// chain, unloading it takes the table back. It exports nothing.

#include <array>
#include <cstdint>
#include <string_view>

#include "common/xtras/xtras_resource_ids.h"
#include "engine/core/program_version.h"
#include "platform/win/resources.h"
#include "platform/win/window_styles.h"

namespace {

using namespace jov::win;
using namespace jov::xtras;

#include "resources/xtras_images.inc"

constexpr DWORD kEditStyle = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kButtonStyle = WS_VISIBLE | WS_TABSTOP;

constexpr std::array kFilterListControls = {
    DialogControlResource{kFilterTextEdit, L"EDIT", L"", kEditStyle, 4, 4, 136, 14},
    DialogControlResource{kFilterNumberEdit, L"EDIT", L"", kEditStyle | ES_RIGHT, 4, 4, 136, 14},
    DialogControlResource{kFilterDateButton, L"BUTTON", L"DATE", kButtonStyle | BS_PUSHBUTTON, 4, 4, 136, 14},
    DialogControlResource{kFilterValueList, L"LISTBOX", L"",
                          WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_OWNERDRAWFIXED |
                              LBS_HASSTRINGS | LBS_USETABSTOPS | LBS_NOINTEGRALHEIGHT,
                          4, 22, 136, 61},
    DialogControlResource{kFilterOk, L"BUTTON", L"OK", kButtonStyle | BS_DEFPUSHBUTTON, 34, 87, 50, 14},
    DialogControlResource{kFilterCancel, L"BUTTON", L"Cancel", kButtonStyle | BS_PUSHBUTTON, 90, 87, 50, 14},
};

constexpr std::array kDialogs = {
    DialogResource{kFilterListDialog, WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 144, 105,
                   L"MS Sans Serif", 8, kFilterListControls},
};

constexpr std::array kHeaderMenuItems = {
    MenuItemResource{kSortAscending, L"&Sort A to Z"},
    MenuItemResource{kSortDescending, L"S&ort Z to A"},
    MenuItemResource{0, L""},
    MenuItemResource{kClearFilter, L"&Clear Filter"},
};

constexpr std::array kMenus = {
    MenuResource{kHeaderMenu, L"_POPUP_", kHeaderMenuItems},
};

// Status-bar text, then the tooltip after the line break.
constexpr std::array kStrings = {
    StringResource{kSortAscending, L"Sort A to Z\nSort A to Z"},
    StringResource{kSortDescending, L"Sort Z to A\nSort Z to A"},
    StringResource{kSetCustomFilter, L"Set custom filter\nSet Filter"},
};

constexpr std::array<UINT, 4> kCommandToolbarButtons = {kSortAscending, kSortDescending, kClearFilter,
                                                        kSetCustomFilter};

constexpr std::array kToolbars = {
    ToolbarResource{kCommandToolbar, 1, kCommandImageSize, kCommandImageSize, kCommandToolbarButtons},
};

constexpr std::array kImages = {
    ImageResource{ImageFormat::Bitmap, kCommandToolbar, kToolbarBitmapFile},
    ImageResource{ImageFormat::Png, kCommandImagesPng, kToolbarPngFile},
    ImageResource{ImageFormat::Png, kHeaderButtonsPng, kHeaderButtonsPngFile},
};

constexpr ResourceModule kModule{L"jovXtras", kDialogs, kMenus, kStrings, kToolbars, kImages};

// The version block: the fixed file information of a Windows version resource, so that the
// library's version is read from the file as any library's is. Its numbers are the program's.
constexpr std::array<std::uint32_t, 3> ParseVersion(std::wstring_view text) {
    std::array<std::uint32_t, 3> parts{};
    std::size_t part = 0;
    for (wchar_t c : text) {
        if (c == L'.') {
            if (++part == parts.size()) break;
        } else if (c >= L'0' && c <= L'9') {
            parts[part] = parts[part] * 10 + static_cast<std::uint32_t>(c - L'0');
        }
    }
    return parts;
}

constexpr auto kVersion = ParseVersion(kEngineVersionNumber);
constexpr std::uint32_t kVersionMost = kVersion[0] << 16 | kVersion[1];
constexpr std::uint32_t kVersionLeast = kVersion[2] << 16;

struct VersionBlock {
    std::uint32_t fixedInfo[13];
    wchar_t fileName[16];
    wchar_t productName[8];
};

// Signature, structure version, file version, product version, flag mask, flags, system (32-bit
// Windows), kind (a library), subkind, date.
[[gnu::used]] alignas(4) constexpr VersionBlock kVersionBlock{
    {0xFEEF04BD, 0x00010000, kVersionMost, kVersionLeast, kVersionMost, kVersionLeast, 0x3F, 0, 0x00040004, 2,
     0, 0, 0},
    L"libjovXtras.so",
    L"JOV"};

// Joins the resource chain while the library is loaded.
struct ChainMembership {
    ChainMembership() { AddResourceModule(kModule); }
    ~ChainMembership() { RemoveResourceModule(kModule); }
} membership;

}  // namespace

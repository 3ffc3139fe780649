#pragma once
// The main frame's resources as data: the menu bar (menu 128), the toolbars' context menu (131),
// the Move Row To Tab button's popup (171), toolbar 128, the accelerator table 128, the status bar
// indicators and the visual looks. The window that shows the frame builds its bars from these;
// the frame's rules read the same tables.

#include <memory>
#include <span>
#include <vector>

#include "platform/ui/popup_menu.h"
#include "platform/ui/toolbar_view.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

namespace jov::companion {

// Texts of the string table that the frame shows.
inline constexpr const wchar_t* kAppTitle = L"jovCompanion";  // string 57344
inline constexpr const wchar_t* kToolbarTitle = L"Standard";  // string 101
// String 100, shown when COM cannot be started.
inline constexpr const wchar_t* kComStartFailedText = L"jovCompanion could not start COM and ends.";
// The document string of the document template (resource 128): window title, document name,
// new-file name, filter name, extension, type id and type name, one a line.
inline constexpr const wchar_t* kDocumentString =
    L"jovCompanion\n\njovCompanion\njovCompanion Files "
    L"(*.jvp)\n.jvp\njovCompanion.Document\njovCompanion.Document";
inline constexpr const wchar_t* kFileFilter = L"jovCompanion Files (*.jvp)|*.jvp|";
inline constexpr const wchar_t* kFileExtension = L".jvp";
inline constexpr const wchar_t* kDocumentTypeId = L"jovCompanion.Document";
inline constexpr const wchar_t* kDocumentTypeName = L"jovCompanion.Document";

// Virtual-key codes of the accelerator table.
inline constexpr UINT kKeyBack = 0x08;
inline constexpr UINT kKeyTab = 0x09;
inline constexpr UINT kKeyInsert = 0x2D;
inline constexpr UINT kKeyDelete = 0x2E;
inline constexpr UINT kKeyF6 = 0x75;

// Modifiers of an accelerator.
inline constexpr unsigned kModShift = 1;
inline constexpr unsigned kModControl = 2;
inline constexpr unsigned kModAlt = 4;

struct CAccelerator {
    UINT key = 0;  // virtual-key code (letters as their capital)
    unsigned modifiers = 0;
    UINT command = 0;
    bool operator==(const CAccelerator&) const = default;
};

// A visual look: its command id, its label and what the window applies for it.
struct CApplicationLook {
    UINT id = 0;
    const wchar_t* label = L"";
    const wchar_t* visualManager = L"";
    int style = -1;  // the manager's colour style, -1 when it has none
};

// The button that toolbar 128 shows in place of command 32862: a menu button with the popup of
// menu 171, the image of command 32862 and its own text.
struct CButtonMoveRowToTab {
    static constexpr UINT kCommand = 32862;
    static constexpr UINT kMenu = 171;
    static constexpr const wchar_t* kText = L"Move Row To Tab";
};

// The docking panes: the Fields pane docked at the right, the Summary pane a tab beside it.
struct CFramePane {
    UINT id = 0;
    const wchar_t* caption = L"";
    int width = 0;
    int height = 0;
    UINT tabbedWith = 0;  // the pane it is attached to as a tab, 0 for none
};

// Menu 128, the menu bar.
std::unique_ptr<jov::ui::PopupMenu> BuildMainMenu();
// Menu 131, the toolbars' context menu.
std::unique_ptr<jov::ui::PopupMenu> BuildToolbarMenu();
// Menu 171, the Move Row To Tab button's popup before it is filled.
std::unique_ptr<jov::ui::PopupMenu> BuildMoveRowMenu();
// Toolbar 128 in order (16 x 15 images).
std::vector<jov::ui::ToolbarItem> BuildMainToolbar();
// Accelerator table 128.
std::span<const CAccelerator> MainAccelerators();
// The command of a key with its modifiers, 0 when the table has none.
UINT FindAccelerator(UINT key, unsigned modifiers);
// The status bar's indicators in order; 0 is the message pane.
std::span<const UINT> StatusIndicators();
// The looks 32826 to 32838 in id order.
std::span<const CApplicationLook> ApplicationLooks();
// The look of an id, null outside the table.
const CApplicationLook* FindApplicationLook(UINT id);
// The Fields pane and the Summary pane, in the order they are created.
std::span<const CFramePane> FramePanes();

}  // namespace jov::companion

/*
 * Builds the frame's menus and toolbar and keeps its fixed tables of accelerators, status
 * indicators, looks and panes. The Build functions make a new object on each call and give it to
 * the caller, while the tables are constants that callers see through spans. Menu items, buttons
 * and keys are tied together only by their command ids, so one command can be reached from several
 * places. The two Find functions search the tables and answer 0 or null when nothing matches.
 */
#include "companion/app/frame_resources.h"

#include <array>

#include "companion/app/command_ids.h"

namespace jov::companion {

using jov::ui::PopupMenu;
using jov::ui::ToolbarItem;
using jov::ui::ToolbarItemKind;

// Each popup is filled through the reference that AppendSubmenu returns, in the order of the
// calls. In the texts, '&' marks the mnemonic and the part after the tab is the shortcut to
// display. That part binds no key: the keys work through kAccelerators, so a shortcut changed here
// needs its entry changed there too.
std::unique_ptr<PopupMenu> BuildMainMenu() {
    auto bar = std::make_unique<PopupMenu>();

    PopupMenu& file = bar->AppendSubmenu(L"&File");
    file.AppendItem(cmd::kFileNew, L"&New\tCtrl+N");
    file.AppendItem(cmd::kFileOpen, L"&Open...\tCtrl+O");
    file.AppendItem(cmd::kFileSave, L"&Save\tCtrl+S");
    file.AppendItem(cmd::kFileSaveAs, L"Save &As...");
    file.AppendSeparator();
    file.AppendItem(cmd::kPrint, L"&Print...\tCtrl+P");
    file.AppendItem(cmd::kPrintPreview, L"Print Pre&view");
    file.AppendItem(cmd::kPrintSetup, L"P&rint Setup...");
    file.AppendSeparator();
    // The window lists the recent files in the placeholder's place.
    file.AppendItem(cmd::kRecentFileFirst, L"Recent File");
    file.AppendSeparator();
    file.AppendItem(cmd::kAppExit, L"E&xit");

    PopupMenu& edit = bar->AppendSubmenu(L"&Edit");
    PopupMenu& tabs = edit.AppendSubmenu(L"Tabs");
    tabs.AppendItem(cmd::kAddTab, L"Add Tab");
    tabs.AppendItem(cmd::kRenameTab, L"Rename Tab");
    edit.AppendSeparator();
    edit.AppendItem(cmd::kEditUndo, L"&Undo\tCtrl+Z");
    edit.AppendSeparator();
    edit.AppendItem(cmd::kEditCut, L"Cu&t\tCtrl+X");
    edit.AppendItem(cmd::kEditCopy, L"&Copy\tCtrl+C");
    edit.AppendItem(cmd::kEditPaste, L"&Paste\tCtrl+V");
    edit.AppendItem(cmd::kMoveRowUp, L"Move Row Up");
    edit.AppendItem(cmd::kMoveRowDown, L"Move Row Down");
    // The placeholder marks the popup that the view fills with the other tabs as it opens.
    edit.AppendSubmenu(L"Move Row To Tab").AppendItem(cmd::kMoveRowToTab, L"Tabs");
    edit.AppendSeparator();
    edit.AppendItem(cmd::kUnsort, L"Unsort");
    edit.AppendItem(cmd::kFieldChooser, L"Field Chooser");

    PopupMenu& view = bar->AppendSubmenu(L"&View");
    PopupMenu& choose = view.AppendSubmenu(L"Choose View");
    choose.AppendItem(cmd::kView1, L"View 1");
    choose.AppendItem(cmd::kView2, L"View 2");
    choose.AppendItem(cmd::kView3, L"View 3");
    choose.AppendItem(cmd::kView4, L"View 4");
    view.AppendItem(cmd::kStatusBar, L"&Status Bar");
    view.AppendItem(cmd::kSummaryPane, L"Summary (Totals)");
    view.AppendItem(cmd::kFieldsPane, L"Field List");
    view.AppendItem(cmd::kPreferences, L"Preferences");

    PopupMenu& help = bar->AppendSubmenu(L"&Help");
    help.AppendItem(cmd::kAppAbout, L"&About jovCompanion...");
    help.AppendItem(cmd::kHelpTopics, L"Help Topics");
    return bar;
}

std::unique_ptr<PopupMenu> BuildToolbarMenu() {
    auto menu = std::make_unique<PopupMenu>();
    // This id is one of the bar commands of CMainFrame, which shows or hides the toolbar for it.
    menu->AppendItem(cmd::kToolbar, L"Standard Toolbar");
    menu->AppendItem(cmd::kWorkspace, L"&Workspace");
    menu->AppendItem(cmd::kWorkspace2, L"&Workspace 2");
    menu->AppendItem(cmd::kOutput, L"&Output");
    menu->AppendSeparator();
    menu->AppendItem(cmd::kCustomizeToolbars, L"Customize...");
    return menu;
}

// The single item carries command 0, not kMoveRowToTab, so CMainFrame::OnShowPopupMenu cannot
// recognise this popup by that item. It relies on its fromMoveRowButton argument instead.
std::unique_ptr<PopupMenu> BuildMoveRowMenu() {
    auto menu = std::make_unique<PopupMenu>();
    // A text without a command: the view replaces it with the tabs when the popup opens.
    menu->AppendItem(0, L"<TABS>");
    return menu;
}

namespace {

// Leaves the item's kind at its default; Separator is the helper that changes it.
ToolbarItem Button(UINT command, const wchar_t* tooltip, const wchar_t* statusText) {
    ToolbarItem item;
    item.command = command;
    item.tooltip = tooltip;
    item.statusText = statusText;
    return item;
}

ToolbarItem Separator() {
    ToolbarItem item;
    item.kind = ToolbarItemKind::Separator;
    return item;
}

}  // namespace

// The buttons send the same command ids as the menu items, so both share one enabled state and one
// handler. The Move Row To Tab entry takes its tooltip from CButtonMoveRowToTab, which keeps it
// equal to the text of the menu button shown in its place.
std::vector<ToolbarItem> BuildMainToolbar() {
    return {
        Button(cmd::kFileNew, L"New", L"Create a new document"),
        Button(cmd::kFileOpen, L"Open", L"Open an existing document"),
        Button(cmd::kFileSave, L"Save", L"Save the active document"),
        Separator(),
        Button(cmd::kEditCut, L"Cut", L"Cut the selection and put it on the Clipboard"),
        Button(cmd::kEditCopy, L"Copy", L"Copy the selection and put it on the Clipboard"),
        Button(cmd::kEditPaste, L"Paste", L"Insert Clipboard contents"),
        Separator(),
        Button(cmd::kMoveRowUp, L"Move Row Up", L"Move the selected row one place up"),
        Button(cmd::kMoveRowDown, L"Move Row Down", L"Move the selected row one place down"),
        Button(cmd::kMoveRowToTab, CButtonMoveRowToTab::kText, L"Move the selected row to another tab"),
        Separator(),
        Button(cmd::kView1, L"View 1", L"Show the columns of view 1"),
        Button(cmd::kView2, L"View 2", L"Show the columns of view 2"),
        Button(cmd::kView3, L"View 3", L"Show the columns of view 3"),
        Button(cmd::kView4, L"View 4", L"Show the columns of view 4"),
        Button(cmd::kFieldChooser, L"Field Chooser", L"Choose the columns of the grid"),
        Separator(),
        Button(cmd::kUnsort, L"Unsort", L"Show the rows in their own order again"),
        Separator(),
        Button(cmd::kPrint, L"Print", L"Print the active document"),
        Separator(),
        Button(cmd::kHelpTopics, L"Help Topics", L"Show the help"),
    };
}

namespace {

// Each pair of key and modifiers occurs once, while a command may have several keys, as Copy has
// Ctrl+C and Ctrl+Insert. The array size must follow the number of entries: with too large a size
// the rest would be zero-filled entries that match key 0 without modifiers.
constexpr std::array<CAccelerator, 14> kAccelerators{{
    {'C', kModControl, cmd::kEditCopy},
    {kKeyInsert, kModControl, cmd::kEditCopy},
    {kKeyDelete, kModShift, cmd::kEditCut},
    {'X', kModControl, cmd::kEditCut},
    {'V', kModControl, cmd::kEditPaste},
    {kKeyInsert, kModShift, cmd::kEditPaste},
    {kKeyBack, kModAlt, cmd::kEditUndo},
    {'Z', kModControl, cmd::kEditUndo},
    {kKeyF6, 0, cmd::kNextPane},
    {kKeyF6, kModShift, cmd::kPrevPane},
    {'N', kModControl, cmd::kFileNew},
    {'O', kModControl, cmd::kFileOpen},
    {'S', kModControl, cmd::kFileSave},
    // The menu shows Ctrl+P beside Print, yet the key opens the preview.
    {'P', kModControl, cmd::kPrintPreview},
}};

constexpr std::array<UINT, 4> kIndicators{0, cmd::kIndicatorCaps, cmd::kIndicatorNum, cmd::kIndicatorScroll};

// FindApplicationLook uses the id as an index, so the entries must stay in id order without gaps,
// and the first and last must agree with kFirstLook and kLastLook. The style is the manager's own
// number and does not follow the order of the entries: Silver has 3 and stands before Aqua with 2.
constexpr std::array<CApplicationLook, 13> kLooks{{
    {32826, L"Office 2000 Look", L"CBCGPVisualManager", -1},
    {32827, L"Office XP Look", L"CBCGPVisualManagerXP", -1},
    {32828, L"Office 2003 Look", L"CBCGPVisualManager2003", -1},
    {32829, L"Windows Native Look", L"CBCGPWinXPVisualManager", -1},
    {32830, L"VS 2005 Look", L"CBCGPVisualManagerVS2005", -1},
    {32831, L"Office 2007 Look (Blue)", L"CBCGPVisualManager2007", 0},
    {32832, L"Office 2007 Look (Black)", L"CBCGPVisualManager2007", 1},
    {32833, L"Office 2007 Look (Silver)", L"CBCGPVisualManager2007", 3},
    {32834, L"Office 2007 Look (Aqua)", L"CBCGPVisualManager2007", 2},
    {32835, L"VS 2008 Look", L"CBCGPVisualManagerVS2008", -1},
    {32836, L"VS 2010 Look", L"CBCGPVisualManager2016", 0},
    {32837, L"Office 2010 Look", L"CBCGPVisualManager2010", -1},
    {32838, L"Windows 7 Look", L"CBCGPVisualManagerScenic", -1},
}};

// The Fields pane comes first because the Summary pane names it as the pane to be tabbed with, and
// the window makes the panes in this order.
constexpr std::array<CFramePane, 2> kPanes{{
    {cmd::kFieldsPane, L"Fields", 250, 200, 0},
    {cmd::kSummaryPane, L"Summary", 250, 200, cmd::kFieldsPane},
}};

}  // namespace

// The tables have static storage, so the spans handed out here and below stay valid for the whole
// run.
std::span<const CAccelerator> MainAccelerators() { return kAccelerators; }

// The modifiers must match exactly, not just include those of the entry. Ctrl+C arrives as 'C'
// with 2 and finds Copy; Ctrl+Shift+C arrives with 3 and finds nothing. Letters must come as
// capitals, since the key is compared as it is.
UINT FindAccelerator(UINT key, unsigned modifiers) {
    for (const CAccelerator& accelerator : MainAccelerators())
        if (accelerator.key == key && accelerator.modifiers == modifiers) return accelerator.command;
    return 0;
}

std::span<const UINT> StatusIndicators() { return kIndicators; }

std::span<const CApplicationLook> ApplicationLooks() { return kLooks; }

const CApplicationLook* FindApplicationLook(UINT id) {
    // This range check guards the index below. Id 32832, for example, passes and gives index 6,
    // the black Office 2007 look.
    if (id < cmd::kFirstLook || id > cmd::kLastLook) return nullptr;
    return &kLooks[id - cmd::kFirstLook];
}

std::span<const CFramePane> FramePanes() { return kPanes; }

}  // namespace jov::companion

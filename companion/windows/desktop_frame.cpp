/*
 * Connects the toolkit's main window to the application: Create turns the frame's content into
 * menus, bars, panes and accelerators, and the handlers from MakeEvents send commands, keys and
 * dropped files to the application. Show then makes the list views and the tab window, which need
 * the hosts of the window made before. After a command the tab window is brought in line with the
 * view through FollowView. DestroyWindows takes everything down in the reverse direction, contents
 * before the window that hosts them.
 */
#include "companion/windows/desktop_frame.h"

#include <exception>
#include <utility>

#include "companion/app/command_ids.h"
#include "companion/app/companion_app.h"
#include "companion/document/companion_doc.h"
#include "companion/document/companion_view.h"
#include "companion/grid/portfolio_grid.h"
#include "companion/windows/companion_tab_window.h"
#include "platform/win/messages.h"

namespace cmd = jov::companion::cmd;
using jov::ui::MainFrameWindow;
using jov::ui::PopupMenu;

namespace {

// The window keeps menus of its own; the frame's tables stay the frame's.
void CopyItems(const PopupMenu& from, PopupMenu& to) {
    // Goes down the tree recursively: AppendSubmenu adds a submenu to the target and returns it,
    // and the nested call fills it. The submenu test comes first, so an item that has one is
    // copied by its text and contents, not by its id.
    for (const PopupMenu::Item& item : from.GetItems()) {
        if (item.submenu)
            CopyItems(*item.submenu, to.AppendSubmenu(item.text));
        else if (item.IsSeparator())
            to.AppendSeparator();
        else
            to.AppendItem(item.id, item.text);
    }
}

std::unique_ptr<PopupMenu> CopyMenu(const PopupMenu& menu) {
    auto copy = std::make_unique<PopupMenu>();
    CopyItems(menu, *copy);
    return copy;
}

// An unknown indicator falls to Caps Lock here but gets an empty text from IndicatorText, so a new
// indicator needs a case in both.
jov::ui::LockKey LockKeyOf(UINT indicator) {
    switch (indicator) {
        case cmd::kIndicatorNum:
            return jov::ui::LockKey::NumLock;
        case cmd::kIndicatorScroll:
            return jov::ui::LockKey::ScrollLock;
        default:
            return jov::ui::LockKey::CapsLock;
    }
}

const wchar_t* IndicatorText(UINT indicator) {
    switch (indicator) {
        case cmd::kIndicatorCaps:
            return L"CAP";
        case cmd::kIndicatorNum:
            return L"NUM";
        case cmd::kIndicatorScroll:
            return L"SCRL";
        default:
            return L"";
    }
}

// The recent-file range is half open: if it started at 100 and held 4 ids, 100 to 103 would match
// and 104 would not.
bool IsFileCommand(UINT id) {
    return id == cmd::kFileNew || id == cmd::kFileOpen || id == cmd::kFileSave || id == cmd::kFileSaveAs ||
           (id >= cmd::kRecentFileFirst && id < cmd::kRecentFileFirst + cmd::kRecentFileCount);
}

}  // namespace

std::vector<jov::ui::MenuEntry> RecentFileEntries(const CjovCompanionDoc& doc) {
    std::vector<jov::ui::MenuEntry> entries;
    const std::vector<CString>& files = doc.GetRecentFiles();
    // The list is cut at kRecentFileCount, as an entry beyond it would get an id outside the
    // recent-file command range.
    for (size_t i = 0; i < files.size() && i < cmd::kRecentFileCount; ++i) {
        CString text;
        // The index counts from zero and the label from one: the first file, a.jvp, reads "&1
        // a.jvp" and has the id kRecentFileFirst.
        text.Format(L"&%d %s", static_cast<int>(i + 1), files[i].GetString());
        entries.push_back({cmd::kRecentFileFirst + static_cast<UINT>(i), text});
    }
    if (entries.empty()) entries.push_back({cmd::kRecentFileFirst, L"Recent File"});
    return entries;
}

// Constructor and destructor are defined here because the header only declares
// CCompanionTabWindow, and the unique_ptr needs the whole type to delete it.
CCompanionDesktopFrame::CCompanionDesktopFrame() = default;

CCompanionDesktopFrame::~CCompanionDesktopFrame() { DestroyWindows(); }

bool CCompanionDesktopFrame::Create(const CCompanionFrameContent& content) {
    // Checked before the window is touched: a frame without a menu bar or toolbar is refused.
    if (!content.menuBar || !content.toolbar) return false;
    m_window.SetMenuBar(CopyMenu(*content.menuBar));
    m_window.SetToolbar(SIZE{16, 15}, *content.toolbar);
    if (content.moveRowMenu) m_window.SetToolbarMenu(cmd::kMoveRowToTab, CopyMenu(*content.moveRowMenu));
    std::vector<jov::ui::StatusIndicator> indicators;
    // Zero ids are left out; without the test LockKeyOf would turn them into Caps Lock fields with
    // no text.
    for (UINT indicator : content.indicators)
        if (indicator != 0) indicators.push_back({IndicatorText(indicator), LockKeyOf(indicator)});
    m_window.SetStatusIndicators(std::move(indicators));
    std::vector<jov::ui::Accelerator> accelerators;
    for (const jov::companion::CAccelerator& key : content.accelerators)
        accelerators.push_back({key.key, (key.modifiers & jov::companion::kModControl) != 0,
                                (key.modifiers & jov::companion::kModShift) != 0,
                                (key.modifiers & jov::companion::kModAlt) != 0, key.command});
    m_window.SetAccelerators(std::move(accelerators));
    // Panes are added in the content's order. One that names another in tabbedWith becomes a tab
    // beside it, and its own size is then not used. The first failure ends Create before the
    // window is made.
    for (const jov::companion::CFramePane& pane : content.panes) {
        const bool added = pane.tabbedWith
                               ? m_window.AddPaneAsTab(pane.id, pane.caption, pane.tabbedWith)
                               : m_window.AddPane(pane.id, pane.caption, SIZE{pane.width, pane.height},
                                                  jov::ui::PaneDock::Right);
        if (!added) return false;
    }
    // Only the lists are attached here; the views get their windows in Show, once the panes have
    // hosts.
    if (content.fieldsList) m_fieldsView.Attach(*content.fieldsList);
    if (content.summaryList) m_summaryView.Attach(*content.summaryList);
    return m_window.Create(jov::companion::kAppTitle, RECT{}, MakeEvents());
}

MainFrameWindow::Events CCompanionDesktopFrame::MakeEvents() {
    MainFrameWindow::Events events;
    // Toolkit callbacks: nothing may leave them, a failed command is dropped.
    events.onUpdateCommand = [this](UINT id, jov::ui::CommandState& state) {
        // The handlers are set up whether or not SetApp has been called, so a missing application
        // leaves the toolkit's state as it is.
        if (!m_app) return;
        try {
            const CCommandState routed = m_app->GetCommandState(id);
            state.enabled = routed.enabled;
            state.checked = routed.checked;
        } catch (const std::exception&) {
            // If the application throws while being asked, the command is greyed and its check
            // mark stays as the toolkit passed it.
            state.enabled = false;
        }
    };
    events.onCommand = [this](UINT id) {
        if (!m_app) return;
        try {
            m_app->OnCommand(id);
        } catch (const std::exception&) {
        }
        // Runs after a failed command too, since it may have changed tabs before it threw. After
        // Exit there is no tab window left and this does nothing.
        AfterCommand();
        // The file commands close a file dialog or replace the grids: the keyboard goes back to
        // the active grid, as after the program's start.
        if (IsFileCommand(id)) ActivateView();
    };
    events.onSubmenuOpening = [this](const PopupMenu& submenu, jov::ui::SubmenuFill& fill) {
        try {
            OnSubmenuOpening(submenu, fill);
        } catch (const std::exception&) {
        }
    };
    events.onKeyDown = [this](unsigned key, bool ctrl, bool shift, bool alt) {
        if (!m_app || !m_app->GetMainFrame()) return false;
        const unsigned modifiers = (ctrl ? jov::companion::kModControl : 0u) |
                                   (shift ? jov::companion::kModShift : 0u) |
                                   (alt ? jov::companion::kModAlt : 0u);
        // Stays false when the application throws, so the key is reported as not consumed.
        bool consumed = false;
        try {
            consumed = m_app->GetMainFrame()->PreTranslateKeyDown(key, modifiers);
        } catch (const std::exception&) {
        }
        if (consumed) AfterCommand();
        return consumed;
    };
    // The close box is Exit: the application asks to save and closes the frame itself.
    events.onClose = [this]() {
        // DestroyWindows sets m_closing, so a close event raised during the teardown does not
        // start Exit a second time.
        if (m_app && !m_closing) {
            try {
                m_app->OnCommand(cmd::kAppExit);
            } catch (const std::exception&) {
            }
        }
        // Refuses the toolkit's own closing in each case: the window must stay if the user backs
        // out of Exit, and otherwise Close takes it down.
        return false;
    };
    events.onDropFiles = [this](const std::vector<CString>& paths) {
        // Only the first path is opened; with three files dropped, the other two are ignored.
        if (!m_app || paths.empty()) return;
        try {
            m_app->OpenDocumentFile(paths.front());
        } catch (const std::exception&) {
        }
        AfterCommand();
    };
    return events;
}

void CCompanionDesktopFrame::OnSubmenuOpening(const PopupMenu& submenu, jov::ui::SubmenuFill& fill) {
    if (!m_app) return;
    // The placeholder's id marks the File menu. The recent files take its place and the other
    // entries keep their order: Save, placeholder, Exit with two files becomes Save, file 1, file
    // 2, Exit.
    if (submenu.HoldsItem(cmd::kRecentFileFirst) && m_app->GetDocument()) {
        std::vector<jov::ui::MenuEntry> items;
        for (const jov::ui::MenuEntry& entry : fill.items) {
            if (entry.id == cmd::kRecentFileFirst) {
                for (jov::ui::MenuEntry& recent : RecentFileEntries(*m_app->GetDocument()))
                    items.push_back(recent);
            } else {
                items.push_back(entry);
            }
        }
        fill.items = std::move(items);
        return;
    }
    CMainFrame* frame = m_app->GetMainFrame();
    if (!frame) return;
    // Compared by address, so this must be the menu the window itself holds, not the frame
    // content's table it was copied from.
    const bool fromButton = &submenu == m_window.GetToolbarMenu(cmd::kMoveRowToTab);
    const CPopupFill popup = frame->OnShowPopupMenu(&submenu, fromButton, false);
    // There are three outcomes: a refused popup is emptied, one not filled keeps the items it came
    // with, and a filled one has them all replaced.
    if (popup.refused) {
        fill.items.clear();
        return;
    }
    if (!popup.filled) return;
    fill.items.clear();
    for (const CMoveRowMenuItem& item : popup.items) fill.items.push_back({item.command, item.label});
    fill.maxWidth = popup.maxWidth;
}

void CCompanionDesktopFrame::AfterCommand() { FollowView(); }

void CCompanionDesktopFrame::FollowView() {
    // There is no tab window before Show or after DestroyWindows, and then this does nothing.
    if (m_tabWindow) m_tabWindow->Follow();
}

void CCompanionDesktopFrame::SetIcon(UINT iconId) { m_window.SetIcon(iconId); }

void CCompanionDesktopFrame::SetTitle(const CString& title) { m_window.SetTitle(title); }

// An id other than the toolbar's or the status bar's is taken as a pane id. IsBarVisible splits
// the ids the same way and must be kept in step.
void CCompanionDesktopFrame::ShowBar(UINT barId, bool show) {
    switch (barId) {
        case cmd::kToolbar:
            m_window.ShowToolbar(show);
            break;
        case cmd::kStatusBar:
            m_window.ShowStatusBar(show);
            break;
        default:
            m_window.ShowPane(barId, show);
            break;
    }
}

bool CCompanionDesktopFrame::IsBarVisible(UINT barId) const {
    switch (barId) {
        case cmd::kToolbar:
            return m_window.IsToolbarShown();
        case cmd::kStatusBar:
            return m_window.IsStatusBarShown();
        default:
            return m_window.IsPaneVisible(barId);
    }
}

void CCompanionDesktopFrame::RedrawPane(UINT paneId) {
    if (paneId == cmd::kFieldsPane) m_fieldsView.RefreshValues();
    if (paneId == cmd::kSummaryPane) m_summaryView.RefreshValues();
}

// Every look is the toolkit's own: the frame keeps the desktop's theme and lays itself out again.
void CCompanionDesktopFrame::ApplyLook(const jov::companion::CApplicationLook& /*look*/) {}

void CCompanionDesktopFrame::Show() {
    m_window.Show(true);
    // The tests here and below let Show be called again without making a window twice. If the view
    // does not exist yet, a later call makes the tab window.
    if (!m_fieldsView.IsCreated()) m_fieldsView.Create(m_window.GetPaneHost(cmd::kFieldsPane), false);
    if (!m_summaryView.IsCreated()) m_summaryView.Create(m_window.GetPaneHost(cmd::kSummaryPane), false);
    if (!m_tabWindow && m_app && m_app->GetView()) {
        m_tabWindow = std::make_unique<CCompanionTabWindow>(*m_app->GetView());
        m_tabWindow->Create(m_window.GetCentreHost());
    }
    FollowView();
}

void CCompanionDesktopFrame::ActivateView() {
    if (!m_app || !m_app->GetView()) return;
    CjovCompanionView& view = *m_app->GetView();
    // Without a grid for the active tab the keyboard focus stays where it is.
    if (CBCGGridPFolio* grid = view.GetTabGrid(view.GetActiveTab())) grid->GetView().SetFocus();
}

void CCompanionDesktopFrame::Close() {
    DestroyWindows();
    ::PostQuitMessage(0);
}

void CCompanionDesktopFrame::DestroyWindows() {
    // Set first, so that close events during the teardown are ignored. Close and the destructor
    // both come through here, so the steps below are repeated on a normal exit.
    m_closing = true;
    // The tab window and both lists sit in hosts of the main window, so they go before it.
    m_tabWindow.reset();
    m_fieldsView.Destroy();
    m_summaryView.Destroy();
    m_window.Destroy();
}

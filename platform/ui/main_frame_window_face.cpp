#include <wx/aui/aui.h>
#include <wx/aui/auibook.h>
#include <wx/bmpbndl.h>
#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/iconbndl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/gtk_calls.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/main_frame_window.h"
#include "platform/ui/resource_table.h"
#include "platform/ui/wx_face.h"

namespace jov::ui {

namespace {

// Menu items are numbered from here, above the toolkit's own ids (whose stock items it would
// draw with pictures of its own), and mapped back to their commands.
constexpr int kFirstItemId = 10000;
// The menu model by another name: inside a window, PopupMenu names the window's own call.
using MenuModel = PopupMenu;
constexpr int kLockKeyPollMs = 250;

// The virtual-key code of a key the toolkit reports; 0 for the keys that have none here.
unsigned VirtualKeyOf(int code) {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return static_cast<unsigned>(code);
    if (code >= 'a' && code <= 'z') return static_cast<unsigned>(code - 'a' + 'A');
    if (code >= WXK_F1 && code <= WXK_F12) return static_cast<unsigned>(VK_F1 + (code - WXK_F1));
    switch (code) {
        case WXK_BACK:
            return VK_BACK;
        case WXK_TAB:
            return VK_TAB;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            return VK_RETURN;
        case WXK_ESCAPE:
            return VK_ESCAPE;
        case WXK_SPACE:
            return VK_SPACE;
        case WXK_PAGEUP:
            return VK_PRIOR;
        case WXK_PAGEDOWN:
            return VK_NEXT;
        case WXK_END:
            return VK_END;
        case WXK_HOME:
            return VK_HOME;
        case WXK_LEFT:
            return VK_LEFT;
        case WXK_UP:
            return VK_UP;
        case WXK_RIGHT:
            return VK_RIGHT;
        case WXK_DOWN:
            return VK_DOWN;
        case WXK_INSERT:
        case WXK_NUMPAD_INSERT:
            return VK_INSERT;
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE:
            return VK_DELETE;
        default:
            return 0;
    }
}

wxString LabelOf(const CString& text) { return Wx(text); }

// The strip along the top that holds the toolbar at its own height.
class ToolbarStrip final : public wxPanel {
  public:
    explicit ToolbarStrip(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
        SetSizer(new wxBoxSizer(wxHORIZONTAL));
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            Layout();
            // The toolbar laid itself out again: the frame gives the strip its new height.
            const int height = GetSizer()->GetMinSize().y;
            if (height != height_) {
                height_ = height;
                CallAfter([this] { GetParent()->Layout(); });
            }
            event.Skip();
        });
    }
    void AddChild(wxWindowBase* child) override {
        wxPanel::AddChild(child);
        GetSizer()->Add(static_cast<wxWindow*>(child), 1, wxEXPAND);
    }

  private:
    int height_ = -1;
};

}  // namespace

// The toolkit's frame: the menu bar, the toolbar strip above the docking area (the centre and
// the docks, each dock a notebook of its panes' pages) and the status bar.
class MainFrameWindow::ToolkitFace final : public WxFace<MainFrameWindow::Face, wxFrame> {
  public:
    ToolkitFace(MainFrameWindow& owner, const RECT& rect, bool centred)
        : WxFace(nullptr, wxID_ANY, Wx(owner.title_), wxPoint(rect.left, rect.top),
                 wxSize(rect.right - rect.left, rect.bottom - rect.top)),
          owner_(owner) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        strip_ = new ToolbarStrip(this);
        column->Add(strip_, 0, wxEXPAND);
        dockArea_ = new wxPanel(this, wxID_ANY);
        column->Add(dockArea_, 1, wxEXPAND);
        SetSizer(column);
        aui_.SetManagedWindow(dockArea_);
        centre_ = new FillingPanel(dockArea_);
        aui_.AddPane(centre_, wxAuiPaneInfo().Name("centre").CenterPane());
        MakeMenuBar();
        MakeStatusBar();
        if (centred) Centre();
        DragAcceptFiles(true);

        Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
            if (!detached_ && event.GetMenu()) Opening(*event.GetMenu());
            event.Skip();
        });
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            const UINT command = CommandOf(event.GetId());
            if (detached_ || command == 0) {
                event.Skip();
                return;
            }
            owner_.DispatchCommand(command);
        });
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            const unsigned key = VirtualKeyOf(event.GetKeyCode());
            if (detached_ || key == 0 ||
                !owner_.KeyDown(key, event.ControlDown(), event.ShiftDown(), event.AltDown()))
                event.Skip();
        });
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            if (detached_) {
                event.Skip();
                return;
            }
            if (!owner_.RequestClose()) {
                if (event.CanVeto()) {
                    event.Veto();
                    return;
                }
                owner_.Destroy();
            }
        });
        Bind(wxEVT_DROP_FILES, [this](wxDropFilesEvent& event) {
            if (detached_) return;
            std::vector<CString> paths;
            for (int i = 0; i < event.GetNumberOfFiles(); ++i) paths.push_back(FromWx(event.GetFiles()[i]));
            owner_.DropFiles(paths);
        });
        aui_.Bind(wxEVT_AUI_PANE_CLOSE, [this](wxAuiManagerEvent& event) {
            // The owner decides what hides: the dock's active pane.
            event.Veto();
            if (detached_ || !event.GetPane()) return;
            for (const auto& [dockId, book] : books_)
                if (book == event.GetPane()->window) {
                    const UINT dock = dockId;
                    CallAfter([this, dock] {
                        if (!detached_) owner_.PressPaneClose(dock);
                    });
                }
        });
        lockKeys_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { ReadLockKeys(); });
        lockKeys_.Start(kLockKeyPollMs);
        ReadLockKeys();
    }
    ~ToolkitFace() override {
        lockKeys_.Stop();
        aui_.UnInit();
        // Deleted by the toolkit (at its end, say) before the owner let it go: the owner must not
        // reach for it afterwards.
        if (!detached_) owner_.face_ = nullptr;
    }

    void Detach() override {
        detached_ = true;
        lockKeys_.Stop();
        DeletePendingEvents();
    }
    void ShowFace(bool show) override {
        // The toolkit holds a frame's first showing back until the window manager has told the
        // size of its decorations, and lays the frame out meanwhile two pixels wide, into which
        // GTK cannot fit the menu bar: the bar shows once the frame does.
        wxMenuBar* bar = GetMenuBar();
        if (show && !IsShown() && bar && bar->IsShown()) {
            bar->Hide();
            Bind(wxEVT_SHOW, &ToolkitFace::ShowMenuBarWithFrame, this);
        }
        WxFace::ShowFace(show);
    }
    void ShowTitle(const CString& title) override { SetTitle(Wx(title)); }
    void ShowIcon(UINT resourceId) override {
        const std::string_view svg = FindResource(ResourceKind::Icon, resourceId);
        if (svg.empty()) {
            SetIcons(wxIconBundle());
            return;
        }
        const std::string text(svg);
        wxIconBundle icons;
        for (const int side : {16, 32, 48}) {
            wxIcon icon;
            icon.CopyFromBitmap(
                wxBitmapBundle::FromSVG(text.c_str(), wxSize(side, side)).GetBitmap(wxSize(side, side)));
            icons.AddIcon(icon);
        }
        SetIcons(icons);
    }
    RECT GetFaceRect() const override { return ScreenRectOf(*this); }
    HostWindow GetCentre() const override { return HostOf(centre_); }
    HostWindow GetToolbarHost() const override { return HostOf(strip_); }
    void ShowToolbarStrip(bool show) override {
        strip_->Show(show);
        Layout();
    }
    void ShowStatusText(const CString& message) override {
        if (GetStatusBar()) GetStatusBar()->SetStatusText(Wx(message), 0);
    }
    void ShowIndicator(int indicator, const CString& text) override {
        if (GetStatusBar() && indicator + 1 < GetStatusBar()->GetFieldsCount())
            GetStatusBar()->SetStatusText(Wx(text), indicator + 1);
    }
    void ShowStatusBarFace(bool show) override {
        if (!GetStatusBar()) return;
        GetStatusBar()->Show(show);
        SendSizeEvent();
    }
    HostWindow PanePage(UINT id) override {
        if (auto page = pages_.find(id); page != pages_.end()) return HostOf(page->second);
        const Pane* pane = owner_.FindPane(id);
        if (!pane) return HostWindow();
        wxAuiNotebook* book = Book(pane->dockId);
        auto* page = new FillingPanel(book);
        page->Hide();
        pages_[id] = page;
        return HostOf(page);
    }
    void ShowDock(UINT firstPane, const std::vector<UINT>& shownPanes, UINT activePane) override {
        wxAuiNotebook* book = Book(firstPane);
        // The notebook selects pages of its own as they come and go: that is no choice of the user.
        showingDock_ = true;
        // Pages leave and come back in the order of the panes.
        for (size_t i = book->GetPageCount(); i-- > 0;) {
            wxWindow* page = book->GetPage(i);
            if (std::find(shownPanes.begin(), shownPanes.end(), PaneOf(page)) == shownPanes.end()) {
                book->RemovePage(i);
                page->Hide();
            }
        }
        for (size_t i = 0; i < shownPanes.size(); ++i) {
            wxWindow* page = HostedIn(PanePage(shownPanes[i]));
            if (book->GetPageIndex(page) == wxNOT_FOUND)
                book->InsertPage(i, page, Wx(owner_.FindPane(shownPanes[i])->caption), false);
        }
        wxAuiPaneInfo& info = aui_.GetPane(book);
        if (activePane) {
            const int active = book->GetPageIndex(HostedIn(PanePage(activePane)));
            if (active != wxNOT_FOUND) book->ChangeSelection(static_cast<size_t>(active));
            info.Caption(Wx(owner_.FindPane(activePane)->caption));
        }
        info.Show(!shownPanes.empty());
        aui_.Update();
        showingDock_ = false;
    }
    UINT PopToolbarMenu(int item, const SubmenuFill& fill) override {
        wxMenu menu;
        std::vector<UINT> commands;
        for (const MenuEntry& entry : fill.items) {
            if (entry.id == 0) {
                menu.AppendSeparator();
                continue;
            }
            commands.push_back(entry.id);
            const int itemId = kFirstItemId + static_cast<int>(commands.size());
            AppendEntry(menu, itemId, entry, fill.maxWidth);
        }
        RECT button{};
        wxPoint at = ScreenToClient(wxGetMousePosition());
        if (owner_.toolbarView_.GetItemScreenRect(item, button))
            at = ScreenToClient(wxPoint(button.left, button.bottom));
        const int picked = GetPopupMenuSelectionFromUser(menu, at);
        if (picked <= kFirstItemId || picked > kFirstItemId + static_cast<int>(commands.size())) return 0;
        return commands[static_cast<size_t>(picked - kFirstItemId - 1)];
    }

  private:
    void ShowMenuBarWithFrame(wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown()) return;
        Unbind(wxEVT_SHOW, &ToolkitFace::ShowMenuBarWithFrame, this);
        if (wxMenuBar* bar = GetMenuBar()) bar->Show();
        SendSizeEvent();
    }
    // The menu bar: one entry per submenu of the model, each of its menus remembered with the
    // model it shows.
    void MakeMenuBar() {
        const MenuModel* model = owner_.GetMenuBar();
        if (!model) return;
        auto* bar = new wxMenuBar;
        for (const MenuModel::Item& item : model->GetItems()) {
            if (!item.submenu) continue;
            auto* menu = new wxMenu;
            Fill(*menu, *item.submenu);
            bar->Append(menu, LabelOf(item.text));
        }
        SetMenuBar(bar);
    }
    void Fill(wxMenu& menu, const MenuModel& model) {
        models_[&menu] = &model;
        for (const MenuModel::Item& item : model.GetItems()) {
            if (item.submenu) {
                auto* submenu = new wxMenu;
                Fill(*submenu, *item.submenu);
                menu.AppendSubMenu(submenu, LabelOf(item.text));
            } else if (item.IsSeparator()) {
                menu.AppendSeparator();
            } else {
                AppendEntry(menu, NewItemId(item.id), MenuEntry{item.id, item.text}, 0);
            }
        }
    }
    int NewItemId(UINT command) {
        const int itemId = kFirstItemId + ++lastItem_;
        commands_[itemId] = command;
        return itemId;
    }
    UINT CommandOf(int itemId) const {
        const auto found = commands_.find(itemId);
        return found == commands_.end() ? 0 : found->second;
    }
    // An item shown with its text cut to the width (its accelerator text kept), disabled until
    // its owner says otherwise.
    void AppendEntry(wxMenu& menu, int itemId, const MenuEntry& entry, int maxWidth) {
        wxString label = LabelOf(entry.text);
        if (maxWidth > 0) {
            const wxString accelerator =
                label.Find('\t') == wxNOT_FOUND ? wxString() : label.AfterFirst('\t');
            wxClientDC dc(this);
            dc.SetFont(GetFont());
            label = wxControl::Ellipsize(label.BeforeFirst('\t'), dc, wxELLIPSIZE_END, maxWidth,
                                         wxELLIPSIZE_FLAGS_PROCESS_MNEMONICS);
            if (!accelerator.empty()) label += "\t" + accelerator;
        }
        const CommandState state = owner_.QueryCommand(entry.id);
        auto* shown =
            new wxMenuItem(&menu, itemId, label, wxString(), state.checked ? wxITEM_CHECK : wxITEM_NORMAL);
        // A command with a toolbar picture shows it beside its text, as the toolbar does (a check
        // mark takes that place on an item that is checked). The toolkit takes a picture only
        // before the item joins its menu.
        const wxBitmapBundle picture =
            state.checked ? wxBitmapBundle() : CommandPictureOf(entry.id, FromDIP(wxSize(16, 16)));
        if (picture.IsOk()) shown->SetBitmap(picture);
        menu.Append(shown);
        if (const gtk::Calls& calls = gtk::GetCalls();
            picture.IsOk() && calls.imageMenuItemSetAlwaysShowImage)
            calls.imageMenuItemSetAlwaysShowImage(shown->GetMenuItem(), TRUE);
        ShowState(menu, *shown, state, label);
    }
    void ShowState(wxMenu& menu, wxMenuItem& item, const CommandState& state, const wxString& ownText) {
        if (item.IsEnabled() != state.enabled) item.Enable(state.enabled);
        const wxString text = state.text.IsEmpty() ? ownText : Wx(state.text);
        if (item.GetItemLabel() != text) item.SetItemLabel(text);
        if (state.checked && !item.IsCheckable()) {
            // A check mark needs an item that can carry one: it takes the plain item's place.
            const int id = item.GetId();
            size_t position = 0;
            menu.FindChildItem(id, &position);
            menu.Destroy(id);
            wxMenuItem* checkable = menu.InsertCheckItem(position, id, text);
            checkable->Enable(state.enabled);
            checkable->Check(true);
        } else if (item.IsCheckable() && item.IsChecked() != state.checked) {
            item.Check(state.checked);
        }
    }
    // A menu opens: the owner refills its submenus, then every item shows the owner's state.
    void Opening(wxMenu& menu) {
        for (wxMenuItem* item : menu.GetMenuItems())
            if (wxMenu* submenu = item->GetSubMenu()) RefillTree(*submenu);
        UpdateStates(menu);
    }
    void RefillTree(wxMenu& menu) {
        const auto model = models_.find(&menu);
        if (model == models_.end()) return;
        const SubmenuFill fill = owner_.FillSubmenu(*model->second);
        std::vector<MenuEntry> own;
        for (const MenuModel::Item& item : model->second->GetItems())
            if (!item.submenu) own.push_back(MenuEntry{item.id, item.text});
        if (fill.items != own || fill.maxWidth > 0) {
            // The owner's items in place of the model's.
            while (menu.GetMenuItemCount() > 0) {
                wxMenuItem* first = menu.FindItemByPosition(0);
                if (wxMenu* submenu = first->GetSubMenu()) Forget(*submenu);
                commands_.erase(first->GetId());
                menu.Destroy(first);
            }
            for (const MenuEntry& entry : fill.items) {
                if (entry.id == 0)
                    menu.AppendSeparator();
                else
                    AppendEntry(menu, NewItemId(entry.id), entry, fill.maxWidth);
            }
            return;
        }
        for (wxMenuItem* item : menu.GetMenuItems())
            if (wxMenu* submenu = item->GetSubMenu()) RefillTree(*submenu);
        UpdateStates(menu);
    }
    void Forget(wxMenu& menu) {
        models_.erase(&menu);
        for (wxMenuItem* item : menu.GetMenuItems()) {
            commands_.erase(item->GetId());
            if (wxMenu* submenu = item->GetSubMenu()) Forget(*submenu);
        }
    }
    void UpdateStates(wxMenu& menu) {
        // Items may change places (a check mark): the ids are read first.
        std::vector<int> ids;
        for (wxMenuItem* item : menu.GetMenuItems())
            if (!item->IsSeparator() && !item->IsSubMenu()) ids.push_back(item->GetId());
        for (const int id : ids) {
            const UINT command = CommandOf(id);
            wxMenuItem* item = menu.FindChildItem(id);
            if (command == 0 || !item) continue;
            ShowState(menu, *item, owner_.QueryCommand(command), OwnText(menu, command, *item));
        }
    }
    // The text the model gives the item (the owner may have renamed it for a while).
    wxString OwnText(wxMenu& menu, UINT command, const wxMenuItem& item) const {
        const auto model = models_.find(&menu);
        if (model != models_.end())
            for (const MenuModel::Item& own : model->second->GetItems())
                if (!own.submenu && own.id == command) return LabelOf(own.text);
        return item.GetItemLabel();
    }

    void MakeStatusBar() {
        const auto& indicators = owner_.GetStatusIndicators();
        wxStatusBar* bar = CreateStatusBar(static_cast<int>(indicators.size()) + 1);
        std::vector<int> widths{-1};
        for (const StatusIndicator& indicator : indicators)
            widths.push_back(bar->GetTextExtent(Wx(indicator.text)).x + FromDIP(16));
        bar->SetStatusWidths(static_cast<int>(widths.size()), widths.data());
        // The message pane is the owner's: the toolkit does not put menu help texts there.
        SetStatusBarPane(-1);
    }
    void ReadLockKeys() {
        const gtk::Calls& calls = gtk::GetCalls();
        if (detached_ || !calls.CanReadLockKeys()) return;
        GdkDisplay* display = calls.displayGetDefault();
        GdkKeymap* keymap = display ? calls.keymapForDisplay(display) : nullptr;
        if (!keymap) return;
        owner_.SetLockKeyState(LockKey::CapsLock, calls.capsLockState(keymap));
        owner_.SetLockKeyState(LockKey::NumLock, calls.numLockState(keymap));
        owner_.SetLockKeyState(LockKey::ScrollLock, calls.scrollLockState(keymap));
    }

    // The notebook of a dock (its first pane's id), made on the first ask.
    wxAuiNotebook* Book(UINT dockId) {
        if (auto found = books_.find(dockId); found != books_.end()) return found->second;
        const Pane* first = owner_.FindPane(dockId);
        auto* book = new wxAuiNotebook(dockArea_, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxAUI_NB_BOTTOM | wxAUI_NB_SCROLL_BUTTONS);
        books_[dockId] = book;
        wxAuiPaneInfo info;
        info.Name(wxString::Format("dock%u", dockId))
            .Caption(Wx(first->caption))
            .BestSize(first->size.cx, first->size.cy)
            // The dock's first layout takes the notebook's own minimum, a few pixels, unless the
            // pane asks for its width.
            .MinSize(first->size.cx, std::min<int>(first->size.cy, 100))
            .FloatingSize(first->size.cx, first->size.cy)
            .CloseButton(true)
            .Floatable(true)
            .Dockable(true);
        switch (first->dock) {
            case PaneDock::Left:
                info.Left();
                break;
            case PaneDock::Right:
                info.Right();
                break;
            case PaneDock::Top:
                info.Top();
                break;
            case PaneDock::Bottom:
                info.Bottom();
                break;
        }
        aui_.AddPane(book, info);
        book->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this, book](wxAuiNotebookEvent& event) {
            const int selection = event.GetSelection();
            if (detached_ || showingDock_ || selection < 0) return;
            if (const UINT pane = PaneOf(book->GetPage(static_cast<size_t>(selection))))
                owner_.ActivatePane(pane);
        });
        return book;
    }
    UINT PaneOf(const wxWindow* page) const {
        for (const auto& [id, shown] : pages_)
            if (shown == page) return id;
        return 0;
    }

    MainFrameWindow& owner_;
    bool detached_ = false;
    bool showingDock_ = false;
    wxAuiManager aui_;
    ToolbarStrip* strip_ = nullptr;
    wxPanel* dockArea_ = nullptr;
    FillingPanel* centre_ = nullptr;
    std::map<UINT, wxAuiNotebook*> books_;
    std::map<UINT, wxWindow*> pages_;
    std::map<const wxMenu*, const MenuModel*> models_;
    std::map<int, UINT> commands_;
    int lastItem_ = 0;
    wxTimer lockKeys_;
};

MainFrameWindow::Face* faces::MakeMainFrame(MainFrameWindow& owner, const RECT& rect, bool centred) {
    return new MainFrameWindow::ToolkitFace(owner, rect, centred);
}

}  // namespace jov::ui

#include "platform/ui/main_frame_window.h"

#include <algorithm>
#include <utility>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"

namespace jov::ui {

MainFrameWindow::MainFrameWindow() = default;

MainFrameWindow::~MainFrameWindow() { Destroy(); }

void MainFrameWindow::SetMenuBar(std::unique_ptr<PopupMenu> menuBar) { menuBar_ = std::move(menuBar); }

void MainFrameWindow::SetToolbar(SIZE imageSize, std::vector<ToolbarItem> items) {
    imageSize_ = imageSize;
    toolbarItems_ = std::move(items);
    toolbarVisible_.assign(toolbarItems_.size(), true);
}

void MainFrameWindow::SetToolbarMenu(UINT command, std::unique_ptr<PopupMenu> menu) {
    for (auto& [id, held] : toolbarMenus_)
        if (id == command) {
            held = std::move(menu);
            return;
        }
    toolbarMenus_.emplace_back(command, std::move(menu));
}

const PopupMenu* MainFrameWindow::GetToolbarMenu(UINT command) const {
    for (const auto& [id, held] : toolbarMenus_)
        if (id == command) return held.get();
    return nullptr;
}

void MainFrameWindow::SetStatusIndicators(std::vector<StatusIndicator> indicators) {
    indicators_ = std::move(indicators);
}

void MainFrameWindow::SetAccelerators(std::vector<Accelerator> table) { accelerators_ = std::move(table); }

bool MainFrameWindow::Create(const CString& title, const RECT& rect, Events events) {
    if (created_) return false;
    title_ = title;
    rect_ = rect;
    if (rect_.right <= rect_.left || rect_.bottom <= rect_.top)
        rect_ = RECT{0, 0, kDefaultSize.cx, kDefaultSize.cy};
    events_ = std::move(events);
    created_ = true;
    visible_ = false;
    if (!OnToolkitThread()) return true;
    const bool centred = rect.right <= rect.left || rect.bottom <= rect.top;
    face_ = Faces().MakeMainFrame(*this, rect_, centred);
    if (!face_) return true;
    for (const Dock& dock : docks_) {
        for (const Pane& pane : panes_)
            if (pane.dockId == dock.id) face_->PanePage(pane.id);
        ShowDockFace(dock.id);
    }
    if (iconId_) face_->ShowIcon(iconId_);
    ToolbarView::Events toolbar;
    toolbar.onClick = [this](int item) { PressToolbarItem(item); };
    toolbar.onDropDown = [this](int item) { PressToolbarItem(item); };
    toolbar.onStatusText = [this](const CString& text) {
        if (face_) face_->ShowStatusText(text.IsEmpty() ? statusText_ : text);
    };
    toolbar.onUpdateTick = [this] { UpdateToolbar(); };
    if (!toolbarItems_.empty()) {
        toolbarView_.Create(face_->GetToolbarHost(), imageSize_, toolbarItems_, std::move(toolbar));
        ShowToolbarItems();
        UpdateToolbar();
    }
    face_->ShowToolbarStrip(toolbarShown_ && !toolbarItems_.empty());
    face_->ShowStatusBarFace(statusBarShown_);
    face_->ShowStatusText(statusText_);
    for (size_t i = 0; i < indicators_.size(); ++i)
        face_->ShowIndicator(static_cast<int>(i), GetShownIndicatorText(static_cast<int>(i)));
    return true;
}

void MainFrameWindow::Destroy() {
    toolbarView_.Destroy();
    if (face_) {
        face_->Detach();
        face_->DestroyFace();
        face_ = nullptr;
    }
    created_ = false;
    visible_ = false;
}

void MainFrameWindow::Show(bool show) {
    if (!created_) return;
    visible_ = show;
    if (face_) face_->ShowFace(show);
}

void MainFrameWindow::SetTitle(const CString& title) {
    title_ = title;
    if (face_) face_->ShowTitle(title);
}

void MainFrameWindow::SetIcon(UINT resourceId) {
    iconId_ = resourceId;
    if (face_) face_->ShowIcon(resourceId);
}

RECT MainFrameWindow::GetWindowRect() const { return face_ ? face_->GetFaceRect() : rect_; }

HostWindow MainFrameWindow::GetCentreHost() const { return face_ ? face_->GetCentre() : HostWindow(); }

CommandState MainFrameWindow::QueryCommand(UINT id) const {
    CommandState state;
    if (id != 0 && events_.onUpdateCommand) events_.onUpdateCommand(id, state);
    return state;
}

bool MainFrameWindow::DispatchCommand(UINT id) {
    if (!created_ || !QueryCommand(id).enabled || !events_.onCommand) return false;
    events_.onCommand(id);
    return true;
}

SubmenuFill MainFrameWindow::FillSubmenu(const PopupMenu& submenu) const {
    SubmenuFill fill;
    for (const PopupMenu::Item& item : submenu.GetItems())
        if (!item.submenu) fill.items.push_back(MenuEntry{item.id, item.text});
    if (events_.onSubmenuOpening) events_.onSubmenuOpening(submenu, fill);
    return fill;
}

UINT MainFrameWindow::FindAccelerator(unsigned virtualKey, bool ctrl, bool shift, bool alt) const {
    for (const Accelerator& key : accelerators_)
        if (key.virtualKey == virtualKey && key.ctrl == ctrl && key.shift == shift && key.alt == alt)
            return key.command;
    return 0;
}

bool MainFrameWindow::KeyDown(unsigned virtualKey, bool ctrl, bool shift, bool alt) {
    if (!created_) return false;
    if (events_.onKeyDown && events_.onKeyDown(virtualKey, ctrl, shift, alt)) return true;
    const UINT command = FindAccelerator(virtualKey, ctrl, shift, alt);
    if (command == 0) return false;
    // A key of the table is the table's even when its command is disabled now, as on Windows:
    // it reaches no other window.
    DispatchCommand(command);
    return true;
}

bool MainFrameWindow::RequestClose() {
    if (!created_) return false;
    if (events_.onClose && !events_.onClose()) return false;
    Destroy();
    return true;
}

void MainFrameWindow::DropFiles(const std::vector<CString>& paths) {
    if (created_ && events_.onDropFiles && !paths.empty()) events_.onDropFiles(paths);
}

void MainFrameWindow::SetToolbarButtonVisible(int item, bool visible) {
    if (item < 0 || item >= static_cast<int>(toolbarItems_.size())) return;
    if (toolbarItems_[static_cast<size_t>(item)].kind == ToolbarItemKind::Separator) return;
    toolbarVisible_[static_cast<size_t>(item)] = visible;
    ShowToolbarItems();
}

bool MainFrameWindow::IsToolbarButtonVisible(int item) const {
    return item >= 0 && item < static_cast<int>(toolbarItems_.size()) &&
           toolbarVisible_[static_cast<size_t>(item)];
}

void MainFrameWindow::ResetToolbar() {
    toolbarVisible_.assign(toolbarItems_.size(), true);
    ShowToolbarItems();
}

bool MainFrameWindow::IsToolbarItemShown(int item) const {
    const int count = static_cast<int>(toolbarItems_.size());
    if (item < 0 || item >= count) return false;
    const auto isSeparator = [this](int i) {
        return toolbarItems_[static_cast<size_t>(i)].kind == ToolbarItemKind::Separator;
    };
    if (!isSeparator(item)) return toolbarVisible_[static_cast<size_t>(item)];
    // From the left: a separator shows when a shown button came since the last separator that
    // shows and another shown button comes after it.
    bool buttonBefore = false;
    for (int i = 0; i < item; ++i) {
        if (!isSeparator(i)) {
            buttonBefore = buttonBefore || toolbarVisible_[static_cast<size_t>(i)];
        } else if (buttonBefore) {
            // That separator shows when a button shows after it, which holds for this one too
            // when one shows after both.
            bool buttonBetween = false;
            for (int j = i + 1; j < item && !buttonBetween; ++j)
                buttonBetween = !isSeparator(j) && toolbarVisible_[static_cast<size_t>(j)];
            buttonBefore = buttonBetween;
        }
    }
    if (!buttonBefore) return false;
    for (int i = item + 1; i < count; ++i)
        if (!isSeparator(i) && toolbarVisible_[static_cast<size_t>(i)]) return true;
    return false;
}

void MainFrameWindow::ShowToolbarItems() {
    if (!toolbarView_.IsCreated()) return;
    for (size_t i = 0; i < toolbarItems_.size(); ++i)
        toolbarView_.ShowItem(static_cast<int>(i), IsToolbarItemShown(static_cast<int>(i)));
    toolbarView_.LayOut();
}

void MainFrameWindow::ShowToolbar(bool show) {
    toolbarShown_ = show;
    if (face_) face_->ShowToolbarStrip(show && !toolbarItems_.empty());
}

void MainFrameWindow::UpdateToolbar() {
    if (!toolbarView_.IsCreated()) return;
    for (size_t i = 0; i < toolbarItems_.size(); ++i) {
        const ToolbarItem& item = toolbarItems_[i];
        if (item.kind != ToolbarItemKind::Button && item.kind != ToolbarItemKind::MenuButton) continue;
        const CommandState state = QueryCommand(item.command);
        toolbarView_.ShowButtonState(static_cast<int>(i), state.enabled, state.checked);
    }
}

void MainFrameWindow::PressToolbarItem(int item) {
    if (item < 0 || item >= static_cast<int>(toolbarItems_.size())) return;
    const ToolbarItem& pressed = toolbarItems_[static_cast<size_t>(item)];
    if (pressed.kind == ToolbarItemKind::Button) {
        DispatchCommand(pressed.command);
        return;
    }
    if (pressed.kind != ToolbarItemKind::MenuButton || !QueryCommand(pressed.command).enabled) return;
    const PopupMenu* menu = GetToolbarMenu(pressed.command);
    if (!menu || !face_) return;
    const SubmenuFill fill = FillSubmenu(*menu);
    if (const UINT picked = face_->PopToolbarMenu(item, fill)) DispatchCommand(picked);
}

void MainFrameWindow::SetStatusText(const CString& message) {
    statusText_ = message;
    if (face_) face_->ShowStatusText(message);
}

void MainFrameWindow::SetLockKeyState(LockKey key, bool on) {
    bool& held = lockKeys_[static_cast<size_t>(key)];
    if (held == on) return;
    held = on;
    if (!face_) return;
    for (size_t i = 0; i < indicators_.size(); ++i)
        if (indicators_[i].key == key)
            face_->ShowIndicator(static_cast<int>(i), GetShownIndicatorText(static_cast<int>(i)));
}

bool MainFrameWindow::IsLockKeyOn(LockKey key) const { return lockKeys_[static_cast<size_t>(key)]; }

CString MainFrameWindow::GetShownIndicatorText(int indicator) const {
    if (indicator < 0 || indicator >= static_cast<int>(indicators_.size())) return CString();
    const StatusIndicator& shown = indicators_[static_cast<size_t>(indicator)];
    return IsLockKeyOn(shown.key) ? shown.text : CString();
}

void MainFrameWindow::ShowStatusBar(bool show) {
    statusBarShown_ = show;
    if (face_) face_->ShowStatusBarFace(show);
}

const MainFrameWindow::Pane* MainFrameWindow::FindPane(UINT id) const {
    for (const Pane& pane : panes_)
        if (pane.id == id) return &pane;
    return nullptr;
}

MainFrameWindow::Pane* MainFrameWindow::FindPane(UINT id) {
    return const_cast<Pane*>(std::as_const(*this).FindPane(id));
}

const MainFrameWindow::Dock* MainFrameWindow::FindDock(UINT id) const {
    for (const Dock& dock : docks_)
        if (dock.id == id) return &dock;
    return nullptr;
}

MainFrameWindow::Dock* MainFrameWindow::FindDock(UINT id) {
    return const_cast<Dock*>(std::as_const(*this).FindDock(id));
}

bool MainFrameWindow::AddPane(UINT id, const CString& caption, SIZE size, PaneDock dock) {
    if (created_ || id == 0 || FindPane(id)) return false;
    panes_.push_back(Pane{id, caption, size, dock, id, true});
    docks_.push_back(Dock{id, id});
    return true;
}

bool MainFrameWindow::AddPaneAsTab(UINT id, const CString& caption, UINT besidePane) {
    const Pane* beside = FindPane(besidePane);
    if (created_ || id == 0 || FindPane(id) || !beside) return false;
    const Pane joined{id, caption, beside->size, beside->dock, beside->dockId, true};
    panes_.push_back(joined);
    FindDock(joined.dockId)->active = id;
    return true;
}

HostWindow MainFrameWindow::GetPaneHost(UINT id) const {
    // The face keeps each pane's page, a hidden pane's too.
    if (!face_ || !FindPane(id)) return HostWindow();
    return face_->PanePage(id);
}

std::vector<UINT> MainFrameWindow::GetDockTabs(UINT paneId) const {
    std::vector<UINT> tabs;
    const Pane* of = FindPane(paneId);
    if (!of) return tabs;
    for (const Pane& pane : panes_)
        if (pane.dockId == of->dockId && pane.visible) tabs.push_back(pane.id);
    return tabs;
}

UINT MainFrameWindow::GetActiveTab(UINT paneId) const {
    const Pane* of = FindPane(paneId);
    if (!of) return 0;
    const Dock* dock = FindDock(of->dockId);
    const Pane* active = FindPane(dock->active);
    return active && active->visible ? active->id : 0;
}

bool MainFrameWindow::IsPaneVisible(UINT id) const {
    const Pane* pane = FindPane(id);
    return pane && pane->visible;
}

void MainFrameWindow::ShowPane(UINT id, bool show) {
    Pane* pane = FindPane(id);
    if (!pane || pane->visible == show) return;
    pane->visible = show;
    Dock& dock = *FindDock(pane->dockId);
    if (show) {
        // A pane shown again comes forward unless its dock's active tab still shows.
        if (!IsPaneVisible(dock.active)) dock.active = id;
    } else if (dock.active == id) {
        // The tab after it (or else before it) becomes active.
        const std::vector<UINT> shown = GetDockTabs(id);
        UINT next = 0;
        bool after = false;
        for (const Pane& other : panes_) {
            if (other.dockId != dock.id) continue;
            if (other.id == id) {
                after = true;
                continue;
            }
            if (!other.visible) continue;
            next = other.id;
            if (after) break;
        }
        if (!shown.empty() && next) dock.active = next;
    }
    ShowDockFace(dock.id);
}

void MainFrameWindow::ActivatePane(UINT id) {
    Pane* pane = FindPane(id);
    if (!pane) return;
    pane->visible = true;
    FindDock(pane->dockId)->active = id;
    ShowDockFace(pane->dockId);
}

void MainFrameWindow::PressPaneClose(UINT id) {
    const Pane* pane = FindPane(id);
    if (!pane) return;
    const UINT closed = GetActiveTab(id) ? GetActiveTab(id) : id;
    if (!IsPaneVisible(closed)) return;
    ShowPane(closed, false);
    if (events_.onPaneClosed) events_.onPaneClosed(closed);
}

void MainFrameWindow::ShowDockFace(UINT dockId) {
    if (!face_) return;
    face_->ShowDock(dockId, GetDockTabs(dockId), GetActiveTab(dockId));
}

}  // namespace jov::ui

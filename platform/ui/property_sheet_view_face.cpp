#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/manager.h>
#include <wx/propgrid/props.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treebook.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "platform/ui/link_control.h"
#include "platform/ui/property_editors.h"
#include "platform/ui/property_grid_editors.h"
#include "platform/ui/resource_bitmaps.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/wx_face.h"
#include "platform/win/registry_key.h"

namespace jov::ui {

namespace {

// The largest number a mask of "d" characters lets through.
long MaskMax(const CString& mask) {
    long max = 0;
    for (int i = 0; i < mask.GetLength() && i < 9; ++i) max = max * 10 + 9;
    return max;
}

// A small square bitmap of a glyph in its colour, standing in for the image strip.
wxBitmap GlyphBitmap(const PropImageStrip::Image& image) {
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetTextForeground(
        wxColour((image.colour >> 16) & 0xFF, (image.colour >> 8) & 0xFF, image.colour & 0xFF));
    dc.DrawLabel(Wx(image.glyph), wxRect(0, 0, 16, 16), wxALIGN_CENTER);
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// The grid of a page's list. Moving the selection hides the editor of the item left (the grid
// deletes it later) and may then scroll; the toolkit's scroll moves every child, hidden ones too,
// which GTK refuses with a critical message. The hidden children are shown for the length of the
// scroll (nothing is drawn in between) and hidden again.
class ListGrid : public wxPropertyGrid {
  public:
    void ScrollWindow(int dx, int dy, const wxRect* rect) override {
        std::vector<wxWindow*> hidden;
        for (wxWindow* child : GetChildren())
            if (!child->IsShown() && !child->IsTopLevel()) hidden.push_back(child);
        for (wxWindow* child : hidden) child->Show(true);
        wxPropertyGrid::ScrollWindow(dx, dy, rect);
        for (wxWindow* child : hidden) child->Show(false);
    }
};

class ListGridManager : public wxPropertyGridManager {
  protected:
    wxPropertyGrid* CreatePropertyGrid() const override { return new ListGrid; }
};

// One page's face: the property grid over the page's list, with its description area and links.
class ListPanel : public wxPanel {
  public:
    // The description area's height, as the toolkit makes it by default.
    static constexpr int kDescriptionHeight = 100;

    ListPanel(wxWindow* parent, CBCGPPropList& list, std::function<void(int)> onCommand)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(600, 480)) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        manager_ = new ListGridManager;
        // A label or value that does not fit its column shows whole as the pointer's tip.
        manager_->Create(this, wxID_ANY, wxDefaultPosition, wxSize(560, 420),
                         wxPG_TOOLTIPS | wxTAB_TRAVERSAL);
        // The description area comes once the list knows its size: made with the list, it would
        // be laid out at the first size change before the list has a width, and the toolkit would
        // be handed a negative one.
        wxSizeEvent sized(manager_->GetSize(), manager_->GetId());
        sized.SetEventObject(manager_);
        manager_->ProcessWindowEvent(sized);
        manager_->SetWindowStyleFlag(manager_->GetWindowStyleFlag() | wxPG_DESCRIPTION);
        manager_->SetDescBoxHeight(kDescriptionHeight);
        // Never laid out smaller than its description area needs.
        manager_->SetMinSize(wxSize(300, 220));
        SetMinSize(wxSize(320, 260));
        manager_->AddPage();
        manager_->SelectPage(0);
        grid_ = manager_->GetGrid();
        for (const auto& group : list.GetGroups()) AddItem(*group, nullptr);
        column->Add(manager_, 1, wxEXPAND | wxALL, 4);
        auto* links = new wxBoxSizer(wxHORIZONTAL);
        for (size_t i = 0; i < list.GetCommands().size(); ++i) {
            // The page decides what a link opens.
            wxWindow* link = MakeLinkControl(this, list.GetCommands()[i], CString(),
                                             [onCommand, i] { onCommand(static_cast<int>(i)); });
            links->Add(link, 0, wxALL, 4);
        }
        column->Add(links, 0, wxLEFT | wxBOTTOM, 4);
        SetSizer(column);
        // The grid of a manager reports to the manager.
        manager_->Bind(wxEVT_PG_CHANGED,
                       [this](wxPropertyGridEvent& event) { TakeEdit(event.GetProperty()); });
        // Enter in an item's editor ends the edit.
        Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent& event) {
            CommitEdit();
            event.Skip();
        });
        if (wxPGProperty* first = FirstItem()) {
            grid_->SelectProperty(first, false);
            // A selection made by the program is not announced: the description area is told.
            manager_->SetDescription(first->GetLabel(), first->GetHelpString());
        }
        // The names' column keeps the width of its longest name as the list changes size,
        // until the user moves the splitter.
        manager_->Bind(wxEVT_PG_COL_END_DRAG, [this](wxPropertyGridEvent& event) {
            splitterMoved_ = true;
            event.Skip();
        });
        grid_->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            if (!splitterMoved_) CallAfter([this] { FitNamesColumn(); });
        });
        FitNamesColumn();
    }

    std::vector<CString> CutTexts() const {
        std::vector<CString> cut;
        wxPropertyGridPage* page = manager_->GetCurrentPage();
        const int splitter = grid_->GetSplitterPosition();
        const int values = grid_->GetClientSize().x - splitter;
        for (wxPropertyGridIterator it = grid_->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it) {
            if ((*it)->IsCategory()) continue;
            if (page->GetColumnFullWidth(*it, 0) + grid_->GetMarginWidth() > splitter)
                cut.push_back(FromWx((*it)->GetLabel()));
            if (page->GetColumnFullWidth(*it, 1) > values) cut.push_back(FromWx((*it)->GetDisplayedString()));
        }
        return cut;
    }
    CString ShownTip() const { return FromWx(grid_->GetToolTipText()); }

    // How much wider the list would have to be to show every name and value whole; 0 when it
    // does.
    int MissingWidth() const {
        const int needed = NamesWidth() + ValuesWidth() + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, grid_);
        return std::max(0, needed - grid_->GetClientSize().x);
    }
    // The splitter where the longest name ends.
    void FitNamesColumn() {
        if (grid_->GetSplitterPosition() != NamesWidth()) grid_->SetSplitterPosition(NamesWidth());
    }

    void RefreshValues() {
        for (const auto& [property, item] : items_) ShowValue(property, *item);
    }

    // The text in the selected item's editor becomes its value, as when the user leaves the item.
    // Whether the keyboard is on the grid itself (not in an item's editor).
    bool HasGridFocus(const wxWindow* focus) const { return focus == grid_ || focus == grid_->GetPanel(); }

    void CommitEdit() {
        grid_->CommitChangesFromEditor();
        wxPGProperty* selected = grid_->GetSelection();
        auto* text = dynamic_cast<wxTextCtrl*>(grid_->GetEditorControl());
        if (!selected || !text || !items_.count(selected)) return;
        const CBCGPProp& item = *items_.at(selected);
        if (item.GetEditor() != PropEditor::Text && item.GetEditor() != PropEditor::Password &&
            item.GetEditor() != PropEditor::Duration && item.GetEditor() != PropEditor::Folder)
            return;
        if (text->GetValue() != selected->GetValue().GetString())
            grid_->ChangePropertyValue(selected, text->GetValue());
    }

    // Reached from the keyboard, the list starts editing its selected item (the first when none
    // is selected); the arrow keys move on from there.
    void FocusList() {
        wxPGProperty* item = grid_->GetSelection();
        if (!item) item = FirstItem();
        grid_->SetFocus();
        if (!item) return;
        grid_->SelectProperty(item, true);
        if (wxWindow* editor = grid_->GetEditorControl()) editor->SetFocus();
    }

  private:
    // The widest cell of a column (names 0, values 1), indents and images included.
    int WidestCell(unsigned int column) const {
        int widest = 0;
        wxPropertyGridPage* page = manager_->GetCurrentPage();
        for (wxPropertyGridIterator it = grid_->GetIterator(wxPG_ITERATE_ALL); !it.AtEnd(); ++it)
            widest = std::max(widest, page->GetColumnFullWidth(*it, column));
        return widest;
    }
    int NamesWidth() const { return WidestCell(0) + grid_->GetMarginWidth(); }
    // The values' widths with room for an editor's button at the right.
    int ValuesWidth() const { return WidestCell(1) + grid_->GetRowHeight() + 8; }

    wxPGProperty* FirstItem() const {
        for (wxPropertyGridIterator it = grid_->GetIterator(wxPG_ITERATE_NORMAL); !it.AtEnd(); ++it)
            if (!(*it)->IsCategory()) return *it;
        return nullptr;
    }

    void AddItem(CBCGPProp& item, wxPGProperty* parent) {
        wxPGProperty* property = Make(item);
        if (parent)
            grid_->AppendIn(parent, property);
        else
            grid_->Append(property);
        property->SetHelpString(Wx(item.GetDescription()));
        // Editors are chosen once the property is in the grid.
        if (item.GetEditor() == PropEditor::Password)
            property->SetAttribute(wxPG_STRING_PASSWORD, true);
        else if (item.GetEditor() == PropEditor::Slider)
            grid_->SetPropertyEditor(property, SliderEditorClass());
        else if (item.GetEditor() == PropEditor::Duration)
            grid_->SetPropertyEditor(property, DurationEditorClass());
        else if (item.GetEditor() == PropEditor::Button)
            grid_->SetPropertyEditor(property, CaptionButtonEditorClass());
        else if (item.HasSpin())
            grid_->SetPropertyEditor(property, StepEditorClass());
        if (item.IsGroup()) {
            for (const auto& child : item.GetSubItems()) AddItem(*child, property);
            if (!item.IsExpanded()) grid_->Collapse(property);
            return;
        }
        items_[property] = &item;
        if (!item.IsEnabled()) property->Enable(false);
        ShowValue(property, item);
    }

    static wxPGProperty* Make(CBCGPProp& item) {
        const wxString name = Wx(item.GetName());
        // Labels repeat across groups ("No. of Periods"); the grid's own key must not.
        const wxString key = wxString::Format("item%p", static_cast<const void*>(&item));
        switch (item.GetEditor()) {
            case PropEditor::Group:
                return new wxPropertyCategory(name, key);
            case PropEditor::Folder:
                return new wxDirProperty(name, key);
            case PropEditor::Slider:
                return new SliderProperty(name, key);
            case PropEditor::IconList: {
                auto& icons = static_cast<CIconListProp&>(item);
                wxPGChoices choices;
                for (size_t i = 0; i < item.GetOptions().size(); ++i) {
                    const CString label = i < icons.GetLabels().size() ? icons.GetLabels()[i] : CString();
                    choices.Add(Wx(label), static_cast<int>(i));
                    if (icons.GetImages() && i < icons.GetImages()->images.size())
                        choices.Item(static_cast<unsigned>(i))
                            .SetBitmap(GlyphBitmap(icons.GetImages()->images[i]));
                }
                return new wxEnumProperty(name, key, choices);
            }
            case PropEditor::Choice: {
                wxPGChoices choices;
                for (const CString& option : item.GetOptions()) choices.Add(Wx(option));
                if (item.IsAllowEdit()) return new wxEditEnumProperty(name, key, choices);
                return new wxEnumProperty(name, key, choices);
            }
            case PropEditor::Duration:
                return new wxStringProperty(name, key);
            case PropEditor::Button:
                return new ButtonProperty(name, key, static_cast<CButtonProp&>(item));
            case PropEditor::Password:
            case PropEditor::Text:
                break;
        }
        if (std::holds_alternative<std::int32_t>(item.GetValue())) {
            auto* property = new wxIntProperty(name, key);
            const long lowest = std::min(0, item.HasSpin() ? item.GetSpinMin() : 0);
            const long highest = item.GetEditMask().IsEmpty() ? 2147483647L : MaskMax(item.GetEditMask());
            property->SetAttribute(wxPG_ATTR_MIN, lowest);
            property->SetAttribute(wxPG_ATTR_MAX, highest);
            return property;
        }
        return new wxStringProperty(name, key);
    }

    static void ShowValue(wxPGProperty* property, const CBCGPProp& item) {
        switch (item.GetEditor()) {
            case PropEditor::IconList:
            case PropEditor::Slider:
                property->SetValue(static_cast<long>(PropValueToInt(item.GetValue())));
                return;
            case PropEditor::Choice:
                if (!item.IsAllowEdit()) {
                    const CString text = PropValueToText(item.GetValue());
                    const auto& options = item.GetOptions();
                    for (size_t i = 0; i < options.size(); ++i)
                        if (options[i] == text) property->SetValue(static_cast<long>(i));
                    return;
                }
                property->SetValue(Wx(PropValueToText(item.GetValue())));
                return;
            case PropEditor::Duration:
                property->SetValue(Wx(item.FormatProperty()));
                return;
            default:
                break;
        }
        if (std::holds_alternative<std::int32_t>(item.GetValue()))
            property->SetValue(static_cast<long>(PropValueToInt(item.GetValue())));
        else
            property->SetValue(Wx(PropValueToText(item.GetValue())));
    }

    void TakeEdit(wxPGProperty* property) {
        const auto found = items_.find(property);
        if (found == items_.end()) return;
        CBCGPProp& item = *found->second;
        const wxVariant value = property->GetValue();
        switch (item.GetEditor()) {
            case PropEditor::IconList:
                static_cast<CIconListProp&>(item).Choose(static_cast<int>(value.GetLong()));
                break;
            case PropEditor::Slider:
                static_cast<CSliderProp&>(item).OnUpdateValue(static_cast<std::int32_t>(value.GetLong()));
                break;
            case PropEditor::Choice:
                if (!item.IsAllowEdit()) {
                    const long index = value.GetLong();
                    if (index >= 0 && static_cast<size_t>(index) < item.GetOptions().size())
                        TakeTypedText(item, item.GetOptions()[static_cast<size_t>(index)]);
                    break;
                }
                TakeTypedText(item, FromWx(value.GetString()));
                break;
            default:
                // The value itself: the shown text of a masked item is its mask.
                TakeTypedText(item, value.GetType() == "string" ? FromWx(value.GetString())
                                                                : FromWx(property->GetValueAsString()));
                break;
        }
        // What the item kept (a refused time, a held range) is what shows.
        ShowValue(property, item);
    }

    wxPropertyGridManager* manager_ = nullptr;
    wxPropertyGrid* grid_ = nullptr;
    std::map<wxPGProperty*, CBCGPProp*> items_;
    bool splitterMoved_ = false;
};

// The header over a page: a gradient band to light blue with its category's image and the page's
// title, wrapped when it does not fit on one line.
class PageHeader : public wxPanel {
  public:
    PageHeader(wxWindow* parent, const wxString& title, unsigned images, int image)
        : wxPanel(parent), title_(title), image_(ResourceStripCell(images, image, FromDIP(kImageWidth))) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        wxFont font = GetFont().Bold();
        font.SetPointSize(font.GetPointSize() + 3);
        SetFont(font);
        SetMinSize(wxSize(-1, std::max(3 * GetCharHeight(), 60)));
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            Refresh();
            event.Skip();
        });
    }

  private:
    static constexpr int kImageWidth = 32;

    void Paint() {
        wxAutoBufferedPaintDC dc(this);
        wxRect rect = GetClientRect();
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        dc.GradientFillLinear(rect, GetParent()->GetBackgroundColour(), wxColour(204, 230, 255), wxEAST);
        rect.height -= 10;
        if (image_.IsOk())
            dc.DrawBitmap(image_, rect.x + FromDIP(15), rect.y + (rect.height - image_.GetHeight()) / 2,
                          true);
        wxRect text = rect;
        text.x += kImageWidth + 30;
        text.width -= kImageWidth + 30 + 20;
        if (text.width <= 0) return;
        dc.SetFont(GetFont());
        dc.SetTextForeground(GetForegroundColour());
        if (dc.GetTextExtent(title_).GetWidth() > text.width) {
            text.Deflate(0, 10);
            dc.DrawLabel(wxControl::EscapeMnemonics(Wrapped(dc, text.width)), text,
                         wxALIGN_LEFT | wxALIGN_TOP);
        } else {
            dc.DrawLabel(wxControl::EscapeMnemonics(title_), text, wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        }
    }
    // The title broken between words to the width.
    wxString Wrapped(wxDC& dc, int width) const {
        wxString result, line;
        for (const wxString& word : wxSplit(title_, ' ')) {
            const wxString candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && dc.GetTextExtent(candidate).GetWidth() > width) {
                result += line + "\n";
                line = word;
            } else {
                line = candidate;
            }
        }
        return result + line;
    }

    wxString title_;
    wxBitmap image_;  // invalid without an image
};

}  // namespace

class PropertySheetView::ToolkitFace final : public WxFace<PropertySheetView::Face, wxDialog> {
  public:
    // The owner hands its layout and events over as the window is made.
    explicit ToolkitFace(PropertySheetView& owner) : ToolkitFace(owner.layout_, std::move(owner.events_)) {}
    ToolkitFace(const PropertySheetView::Layout& layout, Events events)
        : WxFace(nullptr, wxID_ANY, Wx(layout.caption), wxDefaultPosition, wxSize(980, 640),
                 wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          layout_(layout),
          events_(std::move(events)) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        book_ = new wxTreebook(this, wxID_ANY);
        int page = 0;
        int categoryIndex = 0;
        for (const Category& category : layout.categories) {
            // A category shows its name only; its pages follow it in the tree.
            auto* heading = new wxPanel(book_);
            new wxStaticText(heading, wxID_ANY, Wx(category.name), wxPoint(12, 12));
            book_->AddPage(heading, Wx(category.name));
            for (const CString& title : category.pages) {
                pages_.push_back({new wxPanel(book_), nullptr});
                pageOf_[book_->GetPageCount()] = page++;
                book_->AddSubPage(pages_.back().holder, Wx(title));
                auto* pageColumn = new wxBoxSizer(wxVERTICAL);
                pageColumn->Add(
                    new PageHeader(pages_.back().holder, Wx(title), layout.headerImages, categoryIndex), 0,
                    wxEXPAND);
                pages_.back().holder->SetSizer(pageColumn);
            }
            book_->ExpandNode(book_->GetPageCount() - 1 - category.pages.size());
            ++categoryIndex;
        }
        FitTreeWidth();
        column->Add(book_, 1, wxEXPAND | wxALL, 6);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        // Alt with the underlined letter presses a button from anywhere in the sheet.
        auto* ok = new wxButton(this, wxID_OK, "&OK");
        ok->SetDefault();
        buttons->Add(ok, 0, wxALL, 4);
        buttons->Add(new wxButton(this, wxID_CANCEL, "&Cancel"), 0, wxALL, 4);
        apply_ = new wxButton(this, wxID_APPLY, "&Apply");
        apply_->Enable(false);
        buttons->Add(apply_, 0, wxALL, 4);
        column->Add(buttons, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 6);
        SetSizer(column);
        SetEscapeId(wxID_CANCEL);
        book_->Bind(wxEVT_TREEBOOK_PAGE_CHANGED,
                    [this](wxBookCtrlEvent& event) { ShowPage(event.GetSelection()); });
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&) {
                CommitEdits();
                Run(events_.onApply);
            },
            wxID_APPLY);
        Bind(
            wxEVT_BUTTON,
            [this](wxCommandEvent&) {
                CommitEdits();
                Run(events_.onOk);
            },
            wxID_OK);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Run(events_.onCancel); }, wxID_CANCEL);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Run(events_.onCancel); });
        // Tab from the tree goes into the shown page's list.
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            ListPanel* list = ShownList();
            const int key = event.GetKeyCode();
            if (list && !event.HasAnyModifiers() && key == WXK_TAB && FindFocus() == book_->GetTreeCtrl()) {
                list->FocusList();
                return;
            }
            // Enter or F2 on the list edits its selected item rather than pressing OK.
            if (list && !event.HasAnyModifiers() &&
                (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_F2) &&
                list->HasGridFocus(FindFocus())) {
                list->FocusList();
                return;
            }
            event.Skip();
        });
        RestorePlacement();
        Layout();
    }

    // The first page, once the window has its size: the sheet opens on it.
    void ShowFirstPage() override {
        const size_t first = pageOf_.empty() ? 0 : pageOf_.begin()->first;
        book_->SetSelection(first);
        ShowPage(static_cast<int>(first));
    }

    void SavePlacement() override { SaveWindowPlacement(this, layout_.placementKey); }

    void EnableApply(bool on) override { apply_->Enable(on); }
    void RefreshValues() override {
        for (auto& page : pages_)
            if (page.list) page.list->RefreshValues();
    }
    void FocusTree() override { book_->GetTreeCtrl()->SetFocus(); }
    void SelectSheetPage(int sheetPage) override {
        for (const auto& [bookPage, page] : pageOf_)
            if (page == sheetPage && book_->GetSelection() != static_cast<int>(bookPage))
                book_->SetSelection(bookPage);
    }
    std::vector<CString> CutTexts() const override {
        const ListPanel* list = ShownList();
        return list ? list->CutTexts() : std::vector<CString>{};
    }
    CString ShownTip() const override {
        const ListPanel* list = ShownList();
        return list ? list->ShownTip() : CString();
    }
    ListPanel* ShownList() const {
        const int selection = book_->GetSelection();
        const auto found = pageOf_.find(static_cast<size_t>(selection));
        return found == pageOf_.end() ? nullptr : pages_[static_cast<size_t>(found->second)].list;
    }

  private:
    struct Page {
        wxPanel* holder;
        ListPanel* list;
    };

    // An edit still open in a list counts, as when the user had left the item.
    void CommitEdits() {
        for (auto& page : pages_)
            if (page.list) page.list->CommitEdit();
    }

    // The tree as wide as its longest title, indented; the rest of the sheet goes to the page.
    void FitTreeWidth() {
        wxTreeCtrl* tree = book_->GetTreeCtrl();
        wxClientDC dc(tree);
        dc.SetFont(tree->GetFont());
        int widest = 0;
        for (const Category& category : layout_.categories) {
            widest = std::max(widest, dc.GetTextExtent(Wx(category.name)).x);
            for (const CString& title : category.pages)
                widest =
                    std::max(widest, dc.GetTextExtent(Wx(title)).x + static_cast<int>(tree->GetIndent()));
        }
        tree->SetMinSize(wxSize(widest + 2 * static_cast<int>(tree->GetIndent()) + 32, -1));
    }

    void RestorePlacement() {
        if (!RestoreWindowPlacement(this, layout_.placementKey)) CentreOnScreen();
        KeepInsideWorkArea(this);
    }

    void ShowPage(int bookPage) {
        const auto found = pageOf_.find(static_cast<size_t>(bookPage));
        if (found == pageOf_.end() || !events_.showPage) return;
        Page& page = pages_[static_cast<size_t>(found->second)];
        if (page.list) return;
        CBCGPPropList* list = events_.showPage(found->second);
        if (!list) return;
        const int index = found->second;
        page.list = new ListPanel(page.holder, *list, [this, index](int command) {
            if (events_.onCommand) events_.onCommand(index, command);
        });
        page.holder->GetSizer()->Add(page.list, 1, wxEXPAND);
        page.holder->Layout();
        // The sheet grows (within the work area) until the page's names and values show whole.
        if (const int missing = page.list->MissingWidth(); missing > 0) {
            const wxSize size = GetSize();
            SetSize(size.x + missing, size.y);
        }
    }

    // The handler may destroy this window: nothing of it is touched afterwards.
    static void Run(const std::function<void()>& handler) {
        if (handler) handler();
    }

    PropertySheetView::Layout layout_;
    Events events_;
    wxTreebook* book_ = nullptr;
    wxButton* apply_ = nullptr;
    std::vector<Page> pages_;
    std::map<size_t, int> pageOf_;  // book page -> sheet page
};

PropertySheetView::Face* faces::MakePropertySheet(PropertySheetView& owner) {
    return new PropertySheetView::ToolkitFace(owner);
}

}  // namespace jov::ui

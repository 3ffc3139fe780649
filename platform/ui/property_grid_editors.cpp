#include "platform/ui/property_grid_editors.h"

#include <wx/dcbuffer.h>
#include <wx/propgrid/editors.h>
#include <wx/propgrid/propgrid.h>
#include <wx/renderer.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>

namespace jov::ui {

namespace {

// Our slider editor: a track bar of 0 to 100 in the value column; the number follows the thumb.
class SliderEditor : public wxPGEditor {
  public:
    wxString GetName() const override { return "JovSlider"; }
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                  const wxSize& size) const override {
        auto* slider =
            new wxSlider(grid->GetPanel(), wxID_ANY, static_cast<int>(property->GetValue().GetLong()),
                         CSliderProp::kMin, CSliderProp::kMax, pos, size);
        // The toolkit draws no track in less than its own height: a row too low gets a slider
        // that reaches a little over the rows beside it, centred on its own.
        const int height = slider->GetBestSize().y;
        if (height > size.y) slider->SetSize(pos.x, pos.y - (height - size.y) / 2, size.x, height);
        return wxPGWindowList(slider);
    }
    void UpdateControl(wxPGProperty* property, wxWindow* control) const override {
        static_cast<wxSlider*>(control)->SetValue(static_cast<int>(property->GetValue().GetLong()));
    }
    bool OnEvent(wxPropertyGrid*, wxPGProperty*, wxWindow*, wxEvent& event) const override {
        return event.GetEventType() == wxEVT_SLIDER;
    }
    bool GetValueFromControl(wxVariant& variant, wxPGProperty* property, wxWindow* control) const override {
        const long position = static_cast<wxSlider*>(control)->GetValue();
        if (property->GetValue().GetLong() == position) return false;
        variant = position;
        return true;
    }
    void SetControlIntValue(wxPGProperty*, wxWindow* control, int value) const override {
        static_cast<wxSlider*>(control)->SetValue(value);
    }
};

// Our duration editor: the span as "HH:MM:SS" (or "HH:MM") in a text box whose Up and Down keys
// step the part under the caret (hours, minutes or seconds), wrapping minutes and seconds.
class DurationEditor : public wxPGTextCtrlEditor {
  public:
    wxString GetName() const override { return "JovDuration"; }
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                  const wxSize& size) const override {
        wxPGWindowList controls = wxPGTextCtrlEditor::CreateControls(grid, property, pos, size);
        if (auto* text = dynamic_cast<wxTextCtrl*>(controls.GetPrimary())) {
            text->Bind(wxEVT_KEY_DOWN, [text](wxKeyEvent& event) {
                const int key = event.GetKeyCode();
                if (key != WXK_UP && key != WXK_DOWN) {
                    event.Skip();
                    return;
                }
                Step(*text, key == WXK_UP ? 1 : -1);
            });
        }
        return controls;
    }

  private:
    static void Step(wxTextCtrl& text, int by) {
        wxArrayString parts = wxSplit(text.GetValue(), ':');
        if (parts.size() < 2 || parts.size() > 3) return;
        long values[3] = {0, 0, 0};
        for (size_t i = 0; i < parts.size(); ++i)
            if (!parts[i].ToLong(&values[i])) return;
        const long caret = text.GetInsertionPoint();
        const size_t part = std::min<size_t>(parts.size() - 1, static_cast<size_t>(caret / 3));
        values[part] += by;
        if (part == 0)
            values[0] = std::max(0L, values[0]);
        else
            values[part] = (values[part] + 60) % 60;
        wxString stepped = wxString::Format("%02ld:%02ld", values[0], values[1]);
        if (parts.size() == 3) stepped += wxString::Format(":%02ld", values[2]);
        text.ChangeValue(stepped);
        text.SetInsertionPoint(caret);
        // The grid notices the edit as if it was typed.
        wxCommandEvent changed(wxEVT_TEXT, text.GetId());
        changed.SetEventObject(&text);
        changed.SetString(stepped);
        text.GetEventHandler()->ProcessEvent(changed);
    }
};

// Two small step buttons drawn beside a number's text box, up over down; a click on a half steps
// the number once. They take no focus: the typing stays in the text box.
class StepButtons : public wxWindow {
  public:
    StepButtons(wxWindow* parent, const wxPoint& pos, const wxSize& size, std::function<void(int)> step)
        : wxWindow(parent, wxID_ANY, pos, size, wxBORDER_NONE), step_(std::move(step)) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
            if (step_) step_(event.GetY() < GetClientSize().y / 2 ? 1 : -1);
        });
    }
    bool AcceptsFocus() const override { return false; }

  private:
    void Paint() {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        const int half = size.y / 2;
        dc.SetBrush(wxBrush(GetForegroundColour()));
        dc.SetPen(*wxTRANSPARENT_PEN);
        for (int part = 0; part < 2; ++part) {
            const wxRect box(0, part * half, size.x, part == 0 ? half : size.y - half);
            wxRendererNative::Get().DrawPushButton(this, dc, box, 0);
            const int middle = box.x + box.width / 2;
            const int rise = std::max(2, std::min(box.width / 3, box.height / 2 - 1));
            const int top = box.y + (box.height - rise) / 2;
            if (part == 0) {
                const wxPoint up[3] = {
                    {middle - rise, top + rise}, {middle + rise, top + rise}, {middle, top}};
                dc.DrawPolygon(3, up);
            } else {
                const wxPoint down[3] = {{middle - rise, top}, {middle + rise, top}, {middle, top + rise}};
                dc.DrawPolygon(3, down);
            }
        }
    }
    std::function<void(int)> step_;
};

// Our spin editor: the number in a text box with our step buttons beside it (the toolkit's own
// spin button is taller than a row of the list and complains when squeezed into one). Up and Down
// step by one, Page Up and Page Down by ten, always within the item's range.
class StepEditor : public wxPGTextCtrlEditor {
  public:
    wxString GetName() const override { return "JovStep"; }
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                  const wxSize& size) const override {
        const int buttonWidth = std::max(12, size.y * 3 / 4);
        const wxSize textSize(size.x - buttonWidth - 1, size.y);
        wxWindow* text = wxPGTextCtrlEditor::CreateControls(grid, property, pos, textSize).GetPrimary();
        auto* buttons = new StepButtons(grid->GetPanel(), wxPoint(pos.x + textSize.x + 1, pos.y),
                                        wxSize(buttonWidth, size.y), [grid, property](int by) {
                                            if (Step(grid, property, by)) grid->CommitChangesFromEditor();
                                        });
        return wxPGWindowList(text, buttons);
    }
    bool OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* control,
                 wxEvent& event) const override {
        if (event.GetEventType() == wxEVT_KEY_DOWN) {
            const int key = static_cast<wxKeyEvent&>(event).GetKeyCode();
            const int by = key == WXK_UP         ? 1
                           : key == WXK_DOWN     ? -1
                           : key == WXK_PAGEUP   ? 10
                           : key == WXK_PAGEDOWN ? -10
                                                 : 0;
            if (by != 0) return Step(grid, property, by);
        }
        return wxPGTextCtrlEditor::OnEvent(grid, property, control, event);
    }

  private:
    // The number in the text box moved by `by` and held within the item's range; false when it
    // did not move.
    static bool Step(wxPropertyGrid* grid, wxPGProperty* property, int by) {
        auto* text = dynamic_cast<wxTextCtrl*>(grid->GetEditorControl());
        if (!text) return false;
        long value = 0;
        if (!text->GetValue().ToLong(&value)) value = property->GetValue().GetLong();
        long stepped = value + by;
        const wxVariant low = property->GetAttribute(wxPG_ATTR_MIN),
                        high = property->GetAttribute(wxPG_ATTR_MAX);
        if (!low.IsNull()) stepped = std::max(stepped, low.GetLong());
        if (!high.IsNull()) stepped = std::min(stepped, high.GetLong());
        if (stepped == value) return false;
        text->SetValue(wxString::Format("%ld", stepped));
        return true;
    }
};

// A push button drawn by us with its caption: one that fits a row of the list, which the
// toolkit's own button (taller than a row) does not. A click, Space or Enter presses it.
class DrawnButton : public wxWindow {
  public:
    DrawnButton(wxWindow* parent, const wxString& caption, const wxPoint& pos, int height,
                std::function<void()> press)
        : wxWindow(parent, wxID_ANY, pos, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS),
          caption_(caption),
          press_(std::move(press)) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetSize(GetTextExtent(caption_).x + 2 * GetCharWidth(), height);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            wxRendererNative::Get().DrawPushButton(this, dc, GetClientRect(),
                                                   HasFocus() ? static_cast<int>(wxCONTROL_FOCUSED) : 0);
            dc.SetFont(GetFont());
            dc.SetTextForeground(GetForegroundColour());
            dc.DrawLabel(caption_, GetClientRect(), wxALIGN_CENTRE);
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            if (GetClientRect().Contains(event.GetPosition())) Press();
        });
        Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            const int key = event.GetKeyCode();
            if (key == WXK_SPACE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
                Press();
            else
                event.Skip();
        });
        const auto repaint = [this](wxFocusEvent& event) {
            Refresh();
            event.Skip();
        };
        Bind(wxEVT_SET_FOCUS, repaint);
        Bind(wxEVT_KILL_FOCUS, repaint);
    }

  private:
    void Press() {
        // The action may open a window that takes the focus: it runs once this event is done.
        CallAfter([this] {
            if (press_) press_();
        });
    }
    wxString caption_;
    std::function<void()> press_;
};

// The editor of a button item: the item's text read-only, its captioned button beside it; Enter
// in the text presses the button too.
class CaptionButtonEditor : public wxPGTextCtrlEditor {
  public:
    wxString GetName() const override { return "JovCaptionButton"; }
    wxPGWindowList CreateControls(wxPropertyGrid* grid, wxPGProperty* property, const wxPoint& pos,
                                  const wxSize& size) const override {
        auto* item = dynamic_cast<ButtonProperty*>(property);
        if (!item) return wxPGTextCtrlEditor::CreateControls(grid, property, pos, size);
        auto* button =
            new DrawnButton(grid->GetPanel(), item->Caption(), pos, size.y, [item] { item->Press(); });
        const int buttonWidth = std::min(button->GetSize().x, size.x / 2);
        button->SetSize(pos.x + size.x - buttonWidth, pos.y, buttonWidth, size.y);
        wxWindow* text = grid->GenerateEditorTextCtrl(pos, wxSize(size.x - buttonWidth - 1, size.y),
                                                      property->GetValueAsString(), button, wxTE_READONLY);
        return wxPGWindowList(text, button);
    }
    bool OnEvent(wxPropertyGrid* grid, wxPGProperty* property, wxWindow* control,
                 wxEvent& event) const override {
        if (event.GetEventType() == wxEVT_KEY_DOWN) {
            const int key = static_cast<wxKeyEvent&>(event).GetKeyCode();
            if (auto* item = dynamic_cast<ButtonProperty*>(property);
                item && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)) {
                item->Press();
                return false;
            }
        }
        return wxPGTextCtrlEditor::OnEvent(grid, property, control, event);
    }
};

}  // namespace

wxPGEditor* StepEditorClass() {
    static wxPGEditor* editor = wxPropertyGrid::RegisterEditorClass(new StepEditor());
    return editor;
}

wxPGEditor* DurationEditorClass() {
    static wxPGEditor* editor = wxPropertyGrid::RegisterEditorClass(new DurationEditor());
    return editor;
}

wxPGEditor* SliderEditorClass() {
    static wxPGEditor* editor = wxPropertyGrid::RegisterEditorClass(new SliderEditor());
    return editor;
}

wxPGEditor* CaptionButtonEditorClass() {
    static wxPGEditor* editor = wxPropertyGrid::RegisterEditorClass(new CaptionButtonEditor());
    return editor;
}

}  // namespace jov::ui

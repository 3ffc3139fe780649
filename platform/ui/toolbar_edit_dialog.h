#pragma once
// The toolbar editing dialog: the buttons of one toolbar listed by their texts, each with a
// check box that shows or hides it on the bar, a Reset button that shows them all again, and
// Close. Every tick reaches the bar at once through its model; there is nothing to undo on
// Close. The call is modal: it returns once the dialog has closed, while the thread's queue
// keeps being served. Without a toolkit on the calling thread nothing shows.

#include <utility>
#include <vector>

#include "platform/win/cstring.h"

namespace jov::ui {

// What the dialog asks of a toolbar: its buttons (separators left out) in order.
class ToolbarEditModel {
  public:
    virtual ~ToolbarEditModel() = default;
    virtual int GetCount() const = 0;
    // The text a button is listed by (its tooltip or its label).
    virtual CString GetLabel(int index) const = 0;
    virtual bool IsVisible(int index) const = 0;
    virtual void SetVisible(int index, bool visible) = 0;
    // Every button shown again.
    virtual void Reset() = 0;
};

// A toolbar's buttons as a plain list: a model for a bar that reads its visibility from it.
class ToolbarButtonList : public ToolbarEditModel {
  public:
    struct Button {
        CString label;
        bool visible = true;
    };
    ToolbarButtonList() = default;
    explicit ToolbarButtonList(std::vector<Button> buttons) : buttons_(std::move(buttons)) {}

    int GetCount() const override { return static_cast<int>(buttons_.size()); }
    CString GetLabel(int index) const override { return Has(index) ? At(index).label : CString(); }
    bool IsVisible(int index) const override { return Has(index) && At(index).visible; }
    void SetVisible(int index, bool visible) override {
        if (Has(index)) buttons_[static_cast<std::size_t>(index)].visible = visible;
    }
    void Reset() override {
        for (Button& button : buttons_) button.visible = true;
    }
    const std::vector<Button>& GetButtons() const { return buttons_; }

  private:
    bool Has(int index) const { return index >= 0 && index < GetCount(); }
    const Button& At(int index) const { return buttons_[static_cast<std::size_t>(index)]; }
    std::vector<Button> buttons_;
};

class ToolbarEditDialog {
  public:
    static constexpr const wchar_t* kDefaultCaption = L"Customize";

    explicit ToolbarEditDialog(ToolbarEditModel& model, CString caption = kDefaultCaption)
        : model_(model), caption_(std::move(caption)) {}

    ToolbarEditModel& GetModel() const { return model_; }
    const CString& GetCaption() const { return caption_; }

    // Shows the dialog until Close, Escape or the close box; false without a toolkit on this
    // thread.
    bool RunModal();

  private:
    ToolbarEditModel& model_;
    CString caption_;
};

}  // namespace jov::ui

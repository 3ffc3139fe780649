#pragma once
// CTotalsProp: the item of the companion's two panes. In the Fields pane an item shows one field
// of the selected row and edits the row's inputs in place; the pane owns it and writes the
// finished edits into the row. In the Summary pane an item is a read-only number without an
// owner.
//
// Edits run on the user-interface thread, called from the toolkit's callbacks: nothing an edit
// does may throw out of them, so an edit whose writing fails is dropped.

#include <functional>

#include "common/grid/jov_bcgp_prop.h"
#include "platform/win/cstring.h"

class CFx;
class CTotalsProp;

// The Fields pane, as its items see it.
class CTotalsPropOwner {
  public:
    virtual ~CTotalsPropOwner() = default;
    // Whether the pane shows a row (none: nothing opens and typing is ignored).
    virtual bool ShowsRow() const = 0;
    // A finished edit of the item: the pane writes the item's value into the shown row and
    // announces the change.
    virtual void OnItemEdited(CTotalsProp& item) = 0;
};

class CTotalsProp : public CjovBCGPProp {
  public:
    // The four choice items open for choosing though they take no typed text.
    static bool IsChoiceField(std::int32_t fieldId);

    // A Fields-pane item of the entry's field, named by its long label, editable when the
    // entry is; the initial value (an empty text or 0.0) fixes the item's kind.
    CTotalsProp(const CFx& entry, jov::ui::PropValue initial, CTotalsPropOwner* owner);
    // The same for the id of a family member (the catalogue finds the family's entry for it).
    CTotalsProp(const CFx& entry, std::int32_t fieldId, jov::ui::PropValue initial, CTotalsPropOwner* owner);
    // A Summary-pane item: a read-only number shown with the value type, field id -1.
    CTotalsProp(const CString& name, double initial, int valueType);

    CTotalsPropOwner* GetOwner() const { return owner_; }
    bool IsEditPending() const { return pendingEdit_; }

    // A Fields-pane item follows its editor: what is typed stays in the item until the edit
    // ends, whatever the row's refreshes show meanwhile.
    bool FollowsEditor() const override { return owner_ != nullptr; }
    // An in-place edit begins, its editor's text read when it ends; false when it may not: the
    // owner shows no row, or the item takes no typed text and offers no choices.
    bool OnEdit(std::function<CString()> editorText) override;
    // The edit ends: the editor's text becomes the value (a read-only item keeps its own), then
    // the owner writes it into its row. False when no edit was open; an edit whose editor a date
    // picked in the calendar closed is still open. With the owner showing no row the value is
    // taken but nothing is written, and the edit stays pending.
    bool OnEndEdit() override;
    bool IsEditOpen() const override { return pendingEdit_; }
    // A typed character: refused while the owner shows no row.
    bool PushChar(wchar_t character) const;
    // An item that takes no typed text but offers choices takes only a listed choice.
    bool TextToVar(const CString& text) override;

  private:
    CTotalsPropOwner* owner_ = nullptr;
    bool pendingEdit_ = false;
};

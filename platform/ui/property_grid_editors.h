#pragma once
// The property list's editors of our own, for the views of this folder: the slider, the
// duration, the number with step buttons and the button item's captioned button, each fitting a
// row of the list (the toolkit's spin and push buttons are taller than a row). Registered with
// the toolkit once, on first use.

#include <wx/propgrid/propgrid.h>
#include <wx/propgrid/props.h>

#include "platform/ui/property_editors.h"

namespace jov::ui {

wxPGEditor* SliderEditorClass();
wxPGEditor* DurationEditorClass();
wxPGEditor* StepEditorClass();
wxPGEditor* CaptionButtonEditorClass();

// A text whose button runs the item's action (a sign-in window, say); the item takes no typing.
class ButtonProperty : public wxStringProperty {
  public:
    ButtonProperty(const wxString& label, const wxString& key, CButtonProp& item)
        : wxStringProperty(label, key), item_(item) {}
    void Press() { item_.OnClickButton(); }
    wxString Caption() const { return wxString(item_.GetButtonCaption().GetString()); }

  private:
    CButtonProp& item_;
};

// A number shown by the slider editor: without the number property's text validator, which the
// grid would hand to the slider when the item is chosen, and which serves text boxes only.
class SliderProperty : public wxIntProperty {
  public:
    using wxIntProperty::wxIntProperty;

  protected:
    wxValidator* DoGetValidator() const override { return nullptr; }
};

}  // namespace jov::ui

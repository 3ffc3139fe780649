#pragma once
// A modeless form: a text box with a hint, a drop-down list, an optional date and check boxes,
// with OK, Apply and Cancel. The owner reads and sets the controls through the calls below and
// hears of the buttons and of a new selection. Without a display the form keeps the controls'
// state itself and nothing is drawn.

#include <functional>
#include <optional>
#include <vector>

#include "platform/win/cstring.h"

namespace jov::ui {

class FormDialog {
  public:
    struct Layout {
        CString caption;
        CString textLabel;
        CString textHint;
        CString listLabel;
        CString dateLabel;
        std::vector<CString> checkLabels;
    };
    struct Events {
        std::function<void()> onSelect;  // a new choice in the list
        std::function<void()> onApply;   // Apply, and OK before it closes
        std::function<void()> onClose;   // OK or Cancel: after the form has hidden
    };

    FormDialog() = default;
    ~FormDialog();
    FormDialog(const FormDialog&) = delete;
    FormDialog& operator=(const FormDialog&) = delete;

    // Makes the form with the choices, centred and in front, the text box focused.
    bool Create(const Layout& layout, const std::vector<CString>& choices, Events events);
    void BringToFront();
    // As Cancel.
    void Close();

    CString GetText() const;
    void SetText(const CString& text);
    int GetSelection() const;
    void SetSelection(int index);
    // The date as year, month (1-12) and day; none when cleared.
    struct Date {
        int year, month, day;
    };
    std::optional<Date> GetDate() const;
    void SetDate(std::optional<Date> date);
    void EnableDate(bool on);
    bool GetCheck(int index) const;
    void SetCheck(int index, bool on);
    void EnableCheck(int index, bool on);

  private:
    class Face;
    Layout layout_;
    Events events_;
    bool created_ = false;
    // The state while there is no face.
    CString text_;
    int selection_ = -1;
    std::optional<Date> date_;
    std::vector<bool> checks_;
    Face* face_ = nullptr;
};

}  // namespace jov::ui

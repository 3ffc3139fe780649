#pragma once
// A modeless form: a text box with a hint, a drop-down list, an optional date and check boxes,
// with OK, Apply and Cancel. The owner reads and sets the controls through the calls below and
// hears of the buttons and of a new selection. Without a display the form keeps the controls'
// state itself and nothing is drawn.
//
// The drop-down is as tall as its choices (at most the screen's room). The date is shown as
// "dd-MMM-yyyy" (19-Dec-2026, the month's short name in the user's language) with a calendar to
// pick it from; it starts on today and goes no later than today (both of the program's clock); an
// emptied date is none.

#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/window_face.h"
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
        bool operator==(const Date&) const = default;
    };
    std::optional<Date> GetDate() const;
    void SetDate(std::optional<Date> date);
    // The date as the form shows it: "dd-MMM-yyyy", empty for none.
    CString GetDateText() const;
    // The form's way of writing a date, and of reading one typed (also with the month's full
    // name or its number, "19-12-2026"); none for a text that is no date.
    static CString FormatDate(const Date& date);
    static std::optional<Date> ParseDate(const CString& text);
    // Today on the program's clock, and a date held to it.
    static Date Today();
    static Date NoLaterThanToday(const Date& date);
    void EnableDate(bool on);
    bool GetCheck(int index) const;
    void SetCheck(int index, bool on);
    void EnableCheck(int index, bool on);

    // The form on the desktop, made by the toolkit's library; it holds the controls' state
    // while it stands.
    class Face : public WindowFace {
      public:
        virtual void FocusText() = 0;
        virtual CString ReadText() const = 0;
        virtual void WriteText(const CString& text) = 0;
        virtual int ReadSelection() const = 0;
        virtual void WriteSelection(int index) = 0;
        // The date in the box; the last one when its text is no date, none for an empty box.
        virtual std::optional<Date> ReadDate() const = 0;
        // The owner's date into the box.
        virtual void ShowDate() = 0;
        virtual CString ReadDateText() const = 0;
        virtual void EnableDateBox(bool on) = 0;
        virtual bool ReadCheck(int index) const = 0;
        virtual void WriteCheck(int index, bool on) = 0;
        virtual void EnableCheckBox(int index, bool on) = 0;
    };
    class ToolkitFace;

  private:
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

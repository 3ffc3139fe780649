#pragma once
// CDialog: a modal dialog made from a dialog resource. The dialog keeps its controls' state
// itself (texts, check marks, the ranges of up-down controls, the filters of masked edits), so
// that what a dialog does runs without a display. While a toolkit that draws dialogs runs on the
// calling thread (the UI layer installs its modal runner when it starts), DoModal shows the
// dialog there: the window holds the controls' state while it stands and hands it back when it
// closes. Without one, DoModal runs the dialog's RunWithoutWindow.
//
// The buttons of the template come back as commands: IDOK to OnOK, IDCANCEL (also Escape and
// the close box) to OnCancel. EndDialog closes the dialog with the result DoModal returns.

#include <functional>
#include <map>
#include <optional>

#include "platform/win/cstring.h"
#include "platform/win/export.h"
#include "platform/win/message_box.h"
#include "platform/win/resources.h"
#include "platform/win/win_types.h"

inline constexpr UINT BST_UNCHECKED = 0;
inline constexpr UINT BST_CHECKED = 1;

class JOV_WIN_API CDialog {
  public:
    // The template is looked up along the resource chain, or in the one table given.
    explicit CDialog(UINT templateId, const jov::win::ResourceModule* resources = nullptr);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // IDOK, IDCANCEL or what EndDialog was given; -1 when the template is not found.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    bool IsEnded() const { return m_bEnded; }

    UINT GetTemplateId() const { return m_nTemplateId; }
    // Null when no table holds the template.
    const jov::win::DialogResource* GetTemplate() const;

    // The controls, by id. An edit's or a static's text, a button's check mark.
    CString GetDlgItemText(int id) const;
    void SetDlgItemText(int id, const CString& text);
    UINT IsDlgButtonChecked(int id) const;
    void CheckDlgButton(int id, UINT check);
    // The values an up-down control steps through (0 to 100 until set).
    void SetUpDownRange(int id, int lower, int upper);
    std::pair<int, int> GetUpDownRange(int id) const;
    // A masked edit: the filter says whether the edit may hold a text; typing and pasting offer
    // the text each character would make, one character after the other, and a refused character
    // changes nothing. An edit without a filter takes any text.
    using EditFilter = std::function<bool(const CString& proposed)>;
    void SetEditFilter(int id, EditFilter filter);
    bool AcceptsEditText(int id, const CString& proposed) const;
    // What the edit holds after the user types or pastes `input` over its selection [from, to)
    // of `text`: each character is offered in turn at the caret and a refused one changes
    // nothing (the selection goes with the first character taken). The caret afterwards comes
    // back in `caret`.
    CString EditAfterInput(int id, const CString& text, int from, int to, const CString& input,
                           int* caret = nullptr) const;
    // An up-down control's arrow: its buddy (the control before it in the template) steps by
    // `delta` from the whole number it shows, kept within the range.
    void StepUpDown(int id, int delta);
    // The buddy's id; 0 when the control has none.
    int GetUpDownBuddy(int id) const;

    // The messages of the dialog.
    virtual BOOL OnInitDialog() { return TRUE; }
    virtual void OnOK() { EndDialog(IDOK); }
    virtual void OnCancel() { EndDialog(IDCANCEL); }
    // A button of the template was pressed: IDOK and IDCANCEL reach OnOK and OnCancel.
    void OnButton(int id);

    // The dialog on the desktop, made by the toolkit for one modal run.
    class JOV_WIN_API Face {
      public:
        virtual ~Face() = default;
        virtual CString ReadText(int id) const = 0;
        virtual void WriteText(int id, const CString& text) = 0;
        virtual bool ReadCheck(int id) const = 0;
        virtual void WriteCheck(int id, bool checked) = 0;
        // Closes the window; the modal run returns the result.
        virtual void End(int result) = 0;
    };
    // The toolkit's run, from its start: the runner makes the face, attaches it, runs
    // OnInitDialog and the modal loop, detaches it and answers the result; nothing when it
    // cannot show a dialog on the calling thread.
    using ModalRunner = std::function<std::optional<INT_PTR>(CDialog& dialog)>;
    static ModalRunner SetModalRunner(ModalRunner runner);
    // The controls' state goes to the face while it stands, and back when it goes.
    void AttachFace(Face* face);
    void DetachFace();

  protected:
    // What DoModal does when no toolkit shows the dialog: -1 (no dialog shown) unless a dialog
    // offers another way to ask.
    virtual INT_PTR RunWithoutWindow() { return -1; }

  private:
    struct Control {
        CString text;
        bool checked = false;
        int lower = 0;
        int upper = 100;
        EditFilter filter;
    };
    Control& At(int id);
    const Control* Find(int id) const;

    UINT m_nTemplateId;
    const jov::win::ResourceModule* m_pResources;
    std::map<int, Control> m_controls;
    Face* m_pFace = nullptr;
    bool m_bEnded = false;
    INT_PTR m_nResult = -1;
};

#pragma once
// The update-frequency dialog (resource 204, "JOV Update Frequency"): the rules of its number
// field and its OK, without the window, which the GUI layer draws over this model.
//
// CIntegerEditFilter keeps the field to whole numbers: at most three digits, no sign, no
// decimal point, no letters, whether typed or pasted.

#include "platform/win/cstring.h"

class CGlobalOptionsLite;

class CIntegerEditFilter {
  public:
    CIntegerEditFilter(int maxWholeDigits = 9, bool allowNegative = true)
        : m_nMaxDigits(maxWholeDigits), m_bAllowNegative(allowNegative) {}
    void SetMaxWholeDigits(int digits) { m_nMaxDigits = digits; }
    void AllowNegative(bool allow) { m_bAllowNegative = allow; }

    const CString& GetText() const { return m_strText; }
    void SetText(const CString& text);
    // Typing one character at the caret (the end of the text); refused characters change nothing.
    void Type(wchar_t c);
    // Pasting: every character is offered in turn, as if typed.
    void Paste(const CString& text);

  private:
    bool Accepts(wchar_t c) const;
    CString m_strText;
    int m_nMaxDigits;
    bool m_bAllowNegative;
};

class CDlgUpdateFreq2 {
  public:
    static constexpr int kIdd = 204;
    static constexpr int kIdEdit = 3000;
    static constexpr int kIdSpin = 3001;
    static constexpr int kIdStore = 3002;
    static constexpr int kIdStatic = 3003;
    static constexpr int kMaxFrequency = 999;

    explicit CDlgUpdateFreq2(CGlobalOptionsLite& options) : m_options(options) {}

    // OnInitDialog: the field limited to 3 digits without sign, the up-down range 0 to 999, the
    // box checked when option 77 is 1, the frequency option 76.
    void OnInitDialog();
    // The up-down control's arrows: one step, kept within 0 to 999.
    void Spin(int delta);
    // OK: false when the field holds no whole number (the integer exchange's prompt shows and
    // the dialog stays open); else option 77 from the box, then option 76 from the field, and
    // the changed flag when option 76 changed.
    bool OnOK();

    CIntegerEditFilter& Field() { return m_edit; }
    bool IsStoreChecked() const { return m_bStore; }
    void SetStoreChecked(bool checked) { m_bStore = checked; }
    int GetFrequency() const { return m_nFrequency; }
    bool IsChanged() const { return m_bChanged; }

  private:
    CGlobalOptionsLite& m_options;
    CIntegerEditFilter m_edit;
    bool m_bStore = false;
    int m_nFrequency = 0;
    bool m_bChanged = false;
};

#pragma once
// The update-frequency dialog (resource 204, "JOV Update Frequency"): option 76, the seconds
// between RTD updates, and option 77, whether option 76 is saved. On a display it is a modal
// window of the toolkit; without one the same questions are asked at the terminal, under the
// same rules.
//
// CIntegerEditFilter is the rule of the dialog's number field: whole numbers only, at most three
// digits, no sign, no decimal point, no letters, whether typed or pasted.

#include "platform/win/dialog.h"

class CGlobalOptionsLite;

class CIntegerEditFilter {
  public:
    explicit CIntegerEditFilter(int maxWholeDigits = 9, bool allowNegative = true)
        : m_nMaxDigits(maxWholeDigits), m_bAllowNegative(allowNegative) {}
    void SetMaxWholeDigits(int digits) { m_nMaxDigits = digits; }
    void AllowNegative(bool allow) { m_bAllowNegative = allow; }
    // Whether the field may hold the text: digits (a leading minus when negative numbers are
    // allowed), no more of them than the whole digits allowed.
    bool Accepts(const CString& text) const;

  private:
    int m_nMaxDigits;
    bool m_bAllowNegative;
};

class CDlgUpdateFreq2 : public CDialog {
  public:
    static constexpr int kMaxFrequency = 999;

    explicit CDlgUpdateFreq2(CGlobalOptionsLite& options);

    // The field limited to 3 digits without sign, the up-down range 0 to 999, the box checked
    // when option 77 is 1, the frequency option 76, the values shown.
    BOOL OnInitDialog() override;
    // Takes the values: an empty field brings up the integer prompt and the dialog stays open;
    // otherwise option 77 from the box, then option 76 from the field (so that a checked box
    // saves the new frequency in the same step), the changed flag when option 76 changed, and
    // the dialog closes with OK.
    void OnOK() override;

    int GetFrequency() const { return m_nFrequency; }
    bool IsChanged() const { return m_bChanged; }

  protected:
    // At the terminal: the seconds, then whether to store them; an empty answer keeps what the
    // dialog shows, an answer the field would refuse is asked again, Escape or the end of the
    // input cancels.
    INT_PTR RunWithoutWindow() override;

  private:
    CGlobalOptionsLite& m_options;
    CIntegerEditFilter m_edit;
    int m_nFrequency = 0;
    bool m_bChanged = false;
};

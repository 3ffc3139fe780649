#include "addin-loader/update_frequency.h"

#include <algorithm>

#include "common/settings/global_options_lite.h"
#include "platform/win/message_box.h"

void CIntegerEditFilter::SetText(const CString& text) {
    m_strText.Empty();
    Paste(text);
}

bool CIntegerEditFilter::Accepts(wchar_t c) const {
    if (c == L'-') return m_bAllowNegative && m_strText.IsEmpty();
    if (c < L'0' || c > L'9') return false;
    int digits = 0;
    for (int i = 0; i < m_strText.GetLength(); ++i)
        if (m_strText[i] >= L'0' && m_strText[i] <= L'9') ++digits;
    return digits < m_nMaxDigits;
}

void CIntegerEditFilter::Type(wchar_t c) {
    if (Accepts(c)) m_strText += c;
}

void CIntegerEditFilter::Paste(const CString& text) {
    for (int i = 0; i < text.GetLength(); ++i) Type(text[i]);
}

void CDlgUpdateFreq2::OnInitDialog() {
    m_edit.SetMaxWholeDigits(3);
    m_edit.AllowNegative(false);
    m_bStore = m_options.GetLong(jov::options::ids::kXlUpdateFrequencyStore) == 1;
    m_nFrequency = m_options.GetLong(jov::options::ids::kXlUpdateFrequency);
    CString text;
    text.Format(L"%d", m_nFrequency);
    m_edit.SetText(text);
}

void CDlgUpdateFreq2::Spin(int delta) {
    const int current =
        m_edit.GetText().IsEmpty() ? 0 : static_cast<int>(std::wcstol(m_edit.GetText(), nullptr, 10));
    CString text;
    text.Format(L"%d", std::clamp(current + delta, 0, kMaxFrequency));
    m_edit.SetText(text);
}

bool CDlgUpdateFreq2::OnOK() {
    const CString& text = m_edit.GetText();
    if (text.IsEmpty()) {
        AfxMessageBox(L"Please enter an integer.", MB_OK);
        return false;
    }
    m_nFrequency = static_cast<int>(std::wcstol(text, nullptr, 10));
    m_bChanged = false;
    // The switch first, so that a checked box saves the new frequency in the same step.
    m_options.SetLong(jov::options::ids::kXlUpdateFrequencyStore, m_bStore ? 1 : 0);
    m_bChanged = m_options.SetLong(jov::options::ids::kXlUpdateFrequency, m_nFrequency);
    return true;
}

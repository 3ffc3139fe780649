#include "addin-loader/update_frequency.h"

#include <cctype>
#include <cwchar>
#include <optional>
#include <string>

#include "addin-loader/loader_resources.h"
#include "common/settings/global_options_lite.h"
#include "platform/win/terminal_input.h"
#include "platform/win/text_convert.h"

using namespace jov::loader;

namespace {

// The answer without the blanks around it.
std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A line that holds the Escape key, as a terminal sends it.
bool IsEscape(const std::string& answer) { return answer == "\x1b"; }

}  // namespace

bool CIntegerEditFilter::Accepts(const CString& text) const {
    int digits = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c == L'-' && i == 0 && m_bAllowNegative) continue;
        if (c < L'0' || c > L'9') return false;
        ++digits;
    }
    return digits <= m_nMaxDigits;
}

CDlgUpdateFreq2::CDlgUpdateFreq2(CGlobalOptionsLite& options)
    : CDialog(kUpdateFrequencyDialog, &LoaderResources()), m_options(options) {}

BOOL CDlgUpdateFreq2::OnInitDialog() {
    CDialog::OnInitDialog();
    m_edit.SetMaxWholeDigits(3);
    m_edit.AllowNegative(false);
    SetEditFilter(kFrequencyEdit, [this](const CString& text) { return m_edit.Accepts(text); });
    SetUpDownRange(kFrequencySpin, 0, kMaxFrequency);
    CheckDlgButton(kStoreSettingCheck, m_options.GetLong(jov::options::ids::kXlUpdateFrequencyStore) == 1
                                           ? BST_CHECKED
                                           : BST_UNCHECKED);
    m_nFrequency = m_options.GetLong(jov::options::ids::kXlUpdateFrequency);
    CString text;
    text.Format(L"%d", m_nFrequency);
    SetDlgItemText(kFrequencyEdit, text);
    SetDlgItemText(kFrequencyStatic, L"");
    return TRUE;
}

void CDlgUpdateFreq2::OnOK() {
    const CString text = GetDlgItemText(kFrequencyEdit);
    // The field holds digits only: an empty one is the one text that is no whole number.
    if (text.IsEmpty()) {
        AfxMessageBox(L"Please enter an integer.", MB_OK);
        return;
    }
    m_nFrequency = static_cast<int>(std::wcstol(text, nullptr, 10));
    m_bChanged = false;
    m_options.SetLong(jov::options::ids::kXlUpdateFrequencyStore,
                      IsDlgButtonChecked(kStoreSettingCheck) == BST_CHECKED ? 1 : 0);
    m_bChanged = m_options.SetLong(jov::options::ids::kXlUpdateFrequency, m_nFrequency);
    EndDialog(IDOK);
}

INT_PTR CDlgUpdateFreq2::RunWithoutWindow() {
    OnInitDialog();
    std::string reason;
    for (;;) {
        const std::string shown = jov::Utf8FromWide(GetDlgItemText(kFrequencyEdit).str());
        const std::optional<std::string> answer =
            jov::AskAtTerminal(reason + "Update every ... seconds (0 = no delay) [" + shown + "]: ");
        if (!answer || IsEscape(Trimmed(*answer))) return IDCANCEL;
        const std::string seconds = Trimmed(*answer);
        if (seconds.empty()) break;
        const CString typed(jov::WideFromUtf8(seconds));
        if (AcceptsEditText(kFrequencyEdit, typed)) {
            SetDlgItemText(kFrequencyEdit, typed);
            break;
        }
        reason = "A whole number of seconds from 0 to 999, please. ";
    }
    reason.clear();
    for (;;) {
        const bool checked = IsDlgButtonChecked(kStoreSettingCheck) == BST_CHECKED;
        const std::optional<std::string> answer =
            jov::AskAtTerminal(reason + "Store setting? (y/n) [" + (checked ? "y" : "n") + "]: ");
        if (!answer || IsEscape(Trimmed(*answer))) return IDCANCEL;
        std::string store = Trimmed(*answer);
        for (char& c : store) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (store.empty()) break;
        if (store == "y" || store == "yes" || store == "n" || store == "no") {
            CheckDlgButton(kStoreSettingCheck, store[0] == 'y' ? BST_CHECKED : BST_UNCHECKED);
            break;
        }
        reason = "y or n, please. ";
    }
    OnOK();
    return IsEnded() ? IDOK : IDCANCEL;
}

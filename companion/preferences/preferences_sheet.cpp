#include "companion/preferences/preferences_sheet.h"

#include "companion/preferences/preferences_host.h"

CjovcPreferencesPropSheet::CjovcPreferencesPropSheet(CGlobalOptionsCompanion& options,
                                                     CCompanionPreferencesHost& host)
    : general_(options, host) {
    general_.SetTitle(CPreferencePageGeneralC::kTitle);
    tree_.push_back({kCategory, {&general_}});
}

void CjovcPreferencesPropSheet::OnInitDialog() {
    if (!IsClosed()) general_.OnInitDialog();
}

void CjovcPreferencesPropSheet::Apply() {
    if (IsClosed() || !general_.HasWindow()) return;
    general_.OnApply();
    general_.SetModified(false);
}

void CjovcPreferencesPropSheet::OK() {
    if (IsClosed()) return;
    if (general_.HasWindow()) general_.OnOK();
    result_ = IDOK;
}

void CjovcPreferencesPropSheet::Cancel() {
    if (!IsClosed()) result_ = IDCANCEL;
}

INT_PTR RunCompanionPreferences(CGlobalOptionsCompanion& options, CCompanionPreferencesHost& host,
                                const std::function<void(CjovcPreferencesPropSheet&)>& runModal) {
    CjovcPreferencesPropSheet sheet(options, host);
    sheet.OnInitDialog();
    if (runModal) runModal(sheet);
    if (!sheet.IsClosed()) sheet.Cancel();
    if (sheet.GetResult() == IDOK) host.ApplyHeaders();
    return sheet.GetResult();
}

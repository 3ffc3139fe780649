#include "engine/gui/preferences/page_aaii.h"

namespace {

constexpr std::int32_t kMainDatabase = 49;
constexpr std::int32_t kAlternates[] = {63, 64, 65, 66};
constexpr std::int32_t kAaiiWebSite = 934, kStockInvestorWebSite = 935;

}  // namespace

void CPreferencePageSourceAAII::LoadProperties() {
    std::vector<PreferenceRow> rows{
        {L"Main Database Path", L"Main Database Path", PreferenceKind::Folder, kMainDatabase,
         L"Enter path of primary data installation, referenced as database 0 (default)"},
    };
    for (int n = 1; n <= 4; ++n) {
        CString label, description;
        label.Format(L"Alternate Database %d", n);
        description.Format(L"Enter path for alternate database %d", n);
        rows.push_back(
            {L"Other Database Paths", label, PreferenceKind::Folder, kAlternates[n - 1], description});
    }
    BuildRows(rows);
}

void CPreferencePageSourceAAII::SaveProperties() {
    // The store ends every non-empty folder with the separator.
    StoreText(kMainDatabase);
    for (std::int32_t option : kAlternates) StoreText(option);
}

std::vector<CEnginePreferencePage::WebLink> CPreferencePageSourceAAII::GetWebLinks() const {
    return {{L"<Goto AAII Homepage>", kAaiiWebSite},
            {L"<More on AAII Stock Investor Pro>", kStockInvestorWebSite}};
}

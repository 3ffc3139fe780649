#include "engine/gui/preferences/page_findynamics.h"

namespace {

// Each account value is read from its plain view and written to the enciphered setting.
constexpr std::int32_t kUserName = 181, kPassword = 182, kUserNameShown = 183, kPasswordShown = 184;
constexpr std::int32_t kFinDynamicsWebSite = 936;
constexpr const wchar_t* kAccount = L"Account Information";

}  // namespace

std::int32_t CPreferencePageSourceFinDynamics::GetWebSiteOption() const { return kFinDynamicsWebSite; }

void CPreferencePageSourceFinDynamics::LoadProperties() {
    BuildRows({
        {kAccount, L"Username", PreferenceKind::Text, kUserNameShown, L"Enter FinDynamics Username"},
        {kAccount, L"Password", PreferenceKind::Masked, kPasswordShown, L"Enter FinDynamics password"},
    });
}

void CPreferencePageSourceFinDynamics::SaveProperties() {
    StoreTextAs(kUserNameShown, kUserName);
    StoreTextAs(kPasswordShown, kPassword);
}

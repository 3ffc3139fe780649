#include "engine/gui/preferences/page_prophetx.h"

namespace {

constexpr std::int32_t kLoginId = 134, kPassword = 135;
constexpr const wchar_t* kAccount = L"Account Information";

}  // namespace

void CPreferencePageSourceProphetX::LoadProperties() {
    BuildRows({
        {kAccount, L"Login ID", PreferenceKind::Text, kLoginId, L"Enter ProphetX Login ID"},
        {kAccount, L"Password", PreferenceKind::Masked, kPassword, L"Enter ProphetX password"},
    });
}

void CPreferencePageSourceProphetX::SaveProperties() {
    StoreText(kLoginId);
    StoreText(kPassword);
}

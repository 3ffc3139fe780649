#include "common/settings/global_option_setting.h"

#include "common/helpers/text_cipher.h"
#include "common/settings/option_load_rule.h"
#include "common/settings/settings_registry.h"

std::unique_ptr<CRegistryKey> CGlobalOptionSetting::OpenKey(const wchar_t* section, bool create) const {
    return CreateSettingsKey(registryPath_, section, create ? 1 : 0);
}

std::int32_t CGlobalOptionSettingLong::ReadStored(const wchar_t* section) const {
    std::int32_t v = default_;
    if (auto key = OpenKey(section, false)) v = key->ReadInt(GetValueName(), default_);
    return jov::options::RuleOfDescriptorKind(GetKind()).Apply(v);
}

bool CGlobalOptionSettingLong::Save(const wchar_t* section) const {
    auto key = OpenKey(section, true);
    return key && key->WriteInt(GetValueName(), GetValue()) != 0;
}

double CGlobalOptionSettingDouble::ReadStored(const wchar_t* section) const {
    double v = default_;
    if (auto key = OpenKey(section, false)) v = key->ReadDouble(GetValueName(), default_);
    return v;
}

bool CGlobalOptionSettingDouble::Save(const wchar_t* section) const {
    auto key = OpenKey(section, true);
    return key && key->WriteDouble(GetValueName(), GetValue()) != 0;
}

CString CGlobalOptionSettingCString::NormaliseLoaded(const CString& text, std::int32_t kind,
                                                     const std::string& passPhrase) {
    switch (kind) {
        case kKindTimeHHMM:
            return (text.GetLength() < 3 || text.GetLength() > 4) ? CString(L"0000") : text;
        case kKindMarketTimeHHMMSS:
            if (text == L"092959" || text == L"092900") return L"093000";
            if (text == L"155959" || text == L"155900") return L"160000";
            return text;
        case kKindProtected:
            return text.IsEmpty() ? text : DecryptText(text, passPhrase.c_str(), kCipherTextBase64);
        default:
            return text;
    }
}

CString CGlobalOptionSettingCString::ReadStored(const wchar_t* section, const std::string& passPhrase) const {
    CString v = default_;
    if (auto key = OpenKey(section, false)) v = key->ReadString(GetValueName(), default_);
    return NormaliseLoaded(v, GetKind(), passPhrase);
}

bool CGlobalOptionSettingCString::Save(const wchar_t* section, const std::string& passPhrase) const {
    auto key = OpenKey(section, true);
    if (!key) return false;
    CString stored = GetValue();
    if (GetKind() == kKindProtected && !stored.IsEmpty()) {
        stored = EncryptText(stored, passPhrase.c_str());
        if (stored.IsEmpty()) return false;  // the cipher failed: nothing is written
    }
    return key->WriteString(GetValueName(), stored) != 0;
}

#include "addin-loader/settings_access.h"

#include "common/helpers/text_cipher.h"
#include "common/settings/global_options_lite.h"

std::unique_ptr<CRegistryKey> OpenRegistryKeyPath(const CString& base, const CString& subKey, bool create) {
    auto key = std::make_unique<CRegistryKey>();
    if (!key->Open(base + subKey, create ? 1 : 0)) return nullptr;
    return key;
}

CString DecryptOptionString(const CString& stored, const char* passPhrase) {
    return DecryptText(stored, passPhrase, kCipherTextBase64);
}

CString DecryptOptionString(const CString& stored, const CGlobalOptionsLite& options) {
    return DecryptOptionString(stored, options.GetSettingsPassPhrase().c_str());
}

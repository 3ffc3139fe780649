#include "addin-loader/settings_access.h"

#include <gtest/gtest.h>

#include "common/helpers/text_cipher.h"
#include "common/settings/global_options_lite.h"

namespace {

TEST(SettingsAccessTest, ProtectedTextReadsWithTheSettingsPassPhrase) {
    CGlobalOptionsLite options;
    ASSERT_TRUE(options.WriteSettingString(L"SETTINGSPASSPHRASE", L"a phrase of this user"));
    options.Initialize();
    const CString stored = EncryptText(L"secret key", "a phrase of this user");
    ASSERT_FALSE(stored.IsEmpty());
    EXPECT_EQ(DecryptOptionString(stored, options), L"secret key");
    EXPECT_EQ(DecryptOptionString(stored, "another phrase"), L"");
}

TEST(SettingsAccessTest, DamagedMacReadsEmpty) {
    CString stored = EncryptText(L"secret key", "p");
    // Alter one character in the middle of the cipher text.
    const int at = stored.GetLength() / 2;
    stored.SetAt(at, stored[at] == L'A' ? L'B' : L'A');
    EXPECT_EQ(DecryptOptionString(stored, "p"), L"");
}

TEST(SettingsAccessTest, KeysOpenOrAreCreated) {
    EXPECT_EQ(OpenRegistryKeyPath(L"Software\\Vantrell JOV\\JOVEng1\\", L"Nowhere", false), nullptr);
    EXPECT_NE(OpenRegistryKeyPath(L"Software\\Vantrell JOV\\JOVEng1\\", L"Made", true), nullptr);
    EXPECT_NE(OpenRegistryKeyPath(L"Software\\Vantrell JOV\\JOVEng1\\", L"Made", false), nullptr);
}

}  // namespace

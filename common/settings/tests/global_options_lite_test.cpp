#include "common/settings/global_options_lite.h"

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

#include "common/helpers/text_cipher.h"
#include "common/settings/settings_pass_phrase.h"
#include "platform/win/registry_key.h"
#include "platform/win/text_convert.h"
#include "tests/support/child_process.h"

namespace {

using namespace jov::options;

const CString kPrefix = kEngineRegistryPrefix;
constexpr const wchar_t* kSettingsPath = L"Software\\Vantrell JOV\\JOVEng1\\Settings";

std::string U8(const wchar_t* text) { return jov::Utf8FromWide(text); }

void StoreInt(const wchar_t* name, int value) {
    ASSERT_TRUE(WriteRegistryInt(kPrefix, kSettingsSection, name, value));
}
void StoreText(const wchar_t* name, const CString& text) {
    ASSERT_TRUE(WriteRegistryString(kPrefix, kSettingsSection, name, text));
}
int StoredInt(const wchar_t* name, int fallback) {
    return ReadRegistryInt(kPrefix, kSettingsSection, name, fallback);
}
CString StoredText(const wchar_t* name) {
    return ReadRegistryString(kPrefix, kSettingsSection, name, L"<none>");
}

// A lite store loaded from the registry as every program builds it.
std::unique_ptr<CGlobalOptionsLite> LoadedStore() {
    auto store = std::make_unique<CGlobalOptionsLite>();
    store->SetDefaults();
    store->Load();
    return store;
}

TEST(GlobalOptionsLite, EmptyRegistryGivesTheDefaults) {
    auto store = LoadedStore();
    struct Case {
        std::int32_t id, value;
    } cases[] = {
        {1, 1},   {2, 0},   {3, 1},   {4, 1},   {5, 1},   {6, 1},   {20, 10}, {60, 0},  {69, 0},
        {76, 0},  {77, 0},  {139, 1}, {140, 1}, {141, 1}, {225, 1}, {214, 1}, {277, 1}, {274, 1},
        {278, 0}, {275, 1}, {281, 1}, {282, 1}, {411, 1}, {412, 1}, {219, 1}, {220, 1}, {264, 0},
        {230, 1}, {231, 1}, {228, 1}, {396, 1}, {250, 1}, {252, 1}, {229, 1}, {397, 1}, {251, 1},
        {310, 1}, {311, 1}, {253, 0}, {221, 1}, {27, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(store->GetLong(c.id), c.value) << "id " << c.id;
    EXPECT_EQ(store->GetString(ids::kLiteDefaultHistoricSource), CString(L"YAHOO"));
    // The lite store serves neither the Norgate results nor unknown ids.
    EXPECT_EQ(store->GetLong(ids::kNorgateInstalled), -1);
    EXPECT_EQ(store->GetLong(5000), -1);
    EXPECT_EQ(store->GetString(5000), CString());
    // Reading wrote nothing.
    HKEY key = nullptr;
    EXPECT_NE(RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsPath, 0, KEY_READ, &key), ERROR_SUCCESS);
}

TEST(GlobalOptionsLite, StoredValuesFollowTheirLoadRules) {
    struct Case {
        const wchar_t* name;
        std::int32_t id, stored, loaded;
    } cases[] = {
        {L"XLRATE", 20, 0, 10},
        {L"XLUPDATEFREQUENCY", 76, 5000, 999},
        {L"XLUPDATEFREQUENCY", 76, -3, 0},
        {L"XLREFRESHONOPEN", 1, 2, 0},
        {L"ENABLEDAYSOURCE_TIINGO", 219, 7, 1},
        {L"ENABLEDAYSOURCE_TDASNAP", 278, 3, 1},
        {L"ENABLEHISTORICSOURCE_JOV2", 253, 1, 0},
        {L"CRASHREPORTINGTYPE", 140, 0, 1},
        {L"DONOTUSE_NEW_EXCEL_FEATURES", 60, 5, 1},
        {L"VERSIONNO", 27, 4711, 4711},
    };
    for (const auto& c : cases) {
        StoreInt(c.name, c.stored);
        EXPECT_EQ(LoadedStore()->GetLong(c.id), c.loaded) << "id " << c.id << " stored " << c.stored;
    }
}

TEST(GlobalOptionsLite, NorgateSwitchIsReadAsText) {
    for (const auto& [text, loaded] : {std::pair{L"yes", 1}, {L"0", 0}, {L"1", 1}, {L"", 1}}) {
        StoreText(L"NDU_DISABLECONNECT", text);
        EXPECT_EQ(LoadedStore()->GetLong(ids::kNorgateDisconnect), loaded) << "text '" << U8(text) << "'";
    }
    auto store = LoadedStore();
    EXPECT_TRUE(store->SetLong(ids::kNorgateDisconnect, 0));
    EXPECT_EQ(StoredText(L"NDU_DISABLECONNECT"), CString(L"0"));
    EXPECT_TRUE(store->SetLong(ids::kNorgateDisconnect, 7));
    EXPECT_EQ(StoredText(L"NDU_DISABLECONNECT"), CString(L"0"));  // only 1 is written as "1"
    EXPECT_TRUE(store->SetLong(ids::kNorgateDisconnect, 1));
    EXPECT_EQ(StoredText(L"NDU_DISABLECONNECT"), CString(L"1"));
}

TEST(GlobalOptionsLite, LongValueWrittenAsDwordByAnotherToolIsRead) {
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, kSettingsPath), ERROR_SUCCESS);
    ASSERT_EQ(key.SetDWORDValue(L"XLRATE", 25), ERROR_SUCCESS);
    EXPECT_EQ(LoadedStore()->GetLong(20), 25);
}

TEST(GlobalOptionsLite, ValueWrittenByAnotherProcessIsReadBack) {
    // The child writes through its own store before this process opens the registry (a
    // registry connection must not cross a fork).
    ASSERT_EQ(jov::test::RunInChildProcess([] {
                  CGlobalOptionsLite writer;
                  writer.Load();
                  return writer.SetLong(20, 42) && writer.SetLong(69, 1) ? 0 : 1;
              }),
              0);
    auto store = LoadedStore();
    EXPECT_EQ(store->GetLong(20), 42);
    EXPECT_EQ(store->GetLong(69), 1);
}

TEST(GlobalOptionsLite, SetLongWritesAtOnceAndTellsWhetherAnythingChanged) {
    auto store = LoadedStore();
    EXPECT_FALSE(store->SetLong(20, 10));  // the value held
    EXPECT_EQ(StoredInt(L"XLRATE", -1), -1);
    EXPECT_TRUE(store->SetLong(20, 30));
    EXPECT_EQ(StoredInt(L"XLRATE", -1), 30);
    EXPECT_EQ(store->GetLong(20), 30);

    // Not settable: the version number and the grid mode; unknown ids.
    EXPECT_FALSE(store->SetLong(27, 4804));
    EXPECT_FALSE(store->SetLong(141, 0));
    EXPECT_FALSE(store->SetLong(5000, 1));
    EXPECT_EQ(store->GetLong(141), 1);

    // The historic switch of the own service loads as 0 but is settable until the next load.
    EXPECT_TRUE(store->SetLong(253, 1));
    EXPECT_EQ(store->GetLong(253), 1);
    store->Load();
    EXPECT_EQ(store->GetLong(253), 0);
}

TEST(GlobalOptionsLite, UpdateFrequencyIsStoredOnlyWhileItsStoreSwitchIsOn) {
    auto store = LoadedStore();
    EXPECT_TRUE(store->SetLong(76, 30));
    EXPECT_EQ(store->GetLong(76), 30);
    EXPECT_EQ(StoredInt(L"XLUPDATEFREQUENCY", -1), -1);
    EXPECT_TRUE(store->SetLong(77, 1));
    EXPECT_TRUE(store->SetLong(76, 40));
    EXPECT_EQ(StoredInt(L"XLUPDATEFREQUENCY", -1), 40);
}

TEST(GlobalOptionsLite, SetDefaultsResetsTheSpreadsheetSwitchesOnly) {
    auto store = LoadedStore();
    ASSERT_TRUE(store->SetLong(1, 0));
    ASSERT_TRUE(store->SetLong(2, 1));
    ASSERT_TRUE(store->SetLong(20, 50));
    store->SetDefaults();
    EXPECT_EQ(store->GetLong(1), 1);
    EXPECT_EQ(store->GetLong(2), 0);
    EXPECT_EQ(store->GetLong(20), 50);
}

// The validation kinds of descriptor settings, each stored then loaded.
TEST(GlobalOptionsLite, DescriptorKindsCorrectLoadedValues) {
    struct Case {
        std::int32_t kind, stored, loaded;
    } cases[] = {
        {0, 1, 1}, {0, 2, 0},   {1, 1, 1},  {1, 2, 0},  {1, -1, 0}, {2, -77, -77}, {3, -5, 0},
        {3, 9, 9}, {4, 22, 22}, {4, 23, 0}, {4, -1, 0}, {5, 8, 8},  {5, 9, 0},     {9, -3, -3},
    };
    for (const auto& c : cases) {
        CGlobalOptionsLite store;
        store.AddLongOption({L"JOV_GO_TEST", 7000}, L"TESTLONG", 4, c.kind);
        StoreInt(L"TESTLONG", c.stored);
        store.Load();
        EXPECT_EQ(store.GetLong(7000), c.loaded) << "kind " << c.kind << " stored " << c.stored;
    }
}

TEST(GlobalOptionsLite, DescriptorTextKinds) {
    struct Case {
        std::int32_t kind;
        const wchar_t* stored;
        const wchar_t* loaded;
    } cases[] = {
        {7, L"155900", L"160000"}, {7, L"155959", L"160000"}, {7, L"092959", L"093000"},
        {7, L"092900", L"093000"}, {7, L"101500", L"101500"}, {6, L"12", L"0000"},
        {6, L"930", L"930"},       {6, L"12345", L"0000"},    {2, L" free ", L" free "},
    };
    for (const auto& c : cases) {
        CGlobalOptionsLite store;
        store.AddStringOption({L"JOV_GO_TEST", 7001}, L"TESTTEXT", L"x", c.kind);
        StoreText(L"TESTTEXT", c.stored);
        store.Load();
        EXPECT_EQ(store.GetString(7001), CString(c.loaded))
            << "kind " << c.kind << " '" << U8(c.stored) << "'";
    }
    CGlobalOptionsLite store;
    store.AddStringOption({L"JOV_GO_TEST", 7002}, L"MISSINGTEXT", L"093000", 7);
    store.Load();
    EXPECT_EQ(store.GetString(7002), CString(L"093000"));
}

TEST(GlobalOptionsLite, ProtectedTextsAreEncipheredWithThePassPhraseSetting) {
    const std::string builtIn = BuiltInSettingsPassPhrase();
    ASSERT_EQ(builtIn.size(), static_cast<size_t>(kPassPhraseLength));
    StoreText(L"SECRET", EncryptText(L"s3cret", builtIn.c_str()));
    {
        CGlobalOptionsLite store;
        store.AddStringOption({L"JOV_GO_SECRET", 7003}, L"SECRET", L"", 8);
        store.Load();
        EXPECT_EQ(store.GetString(7003), CString(L"s3cret"));
        EXPECT_EQ(store.GetSettingsPassPhrase(), builtIn);
    }
    // Another pass phrase in the settings: the stored text no longer deciphers.
    StoreText(L"SETTINGSPASSPHRASE", L"another pass phrase 24 b");
    CGlobalOptionsLite store;
    store.AddStringOption({L"JOV_GO_SECRET", 7003}, L"SECRET", L"", 8);
    store.Load();
    EXPECT_EQ(store.GetSettingsPassPhrase(), "another pass phrase 24 b");
    EXPECT_EQ(store.GetString(7003), CString());
    EXPECT_EQ(store.GetString(ids::kSettingsPassPhrase), CString(L"another pass phrase 24 b"));
    // Saved with the current pass phrase, enciphered; an empty text as the empty text.
    store.FindStringSetting(7003)->SetValue(L"token");
    ASSERT_TRUE(store.FindStringSetting(7003)->Save(kSettingsSection, store.GetSettingsPassPhrase()));
    const CString stored = StoredText(L"SECRET");
    EXPECT_EQ(stored.Find(L"token"), -1);
    EXPECT_EQ(DecryptText(stored, "another pass phrase 24 b", kCipherTextBase64), CString(L"token"));
    store.FindStringSetting(7003)->SetValue(L"");
    ASSERT_TRUE(store.FindStringSetting(7003)->Save(kSettingsSection, store.GetSettingsPassPhrase()));
    EXPECT_EQ(StoredText(L"SECRET"), CString());
}

TEST(GlobalOptionsLite, LongDescriptorSetterWritesFourBinaryBytes) {
    CGlobalOptionsLite store;
    store.AddLongOption({L"JOV_GO_CALC_RSI", 58}, L"CALC_RSI", 14, 3);
    store.Load();
    EXPECT_FALSE(store.SetLong(58, 14));
    EXPECT_TRUE(store.SetLong(58, 21));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsPath, 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD type = 0, value = 0, size = sizeof(value);
    EXPECT_EQ(RegQueryValueEx(key, L"CALC_RSI", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(value, 21u);
}

TEST(GlobalOptionsLite, KeySelectorNamesTheOwnOrTheEngineBasePath) {
    CGlobalOptionsLite store;
    // Until a program sets its own base path, both selectors name the engine's key.
    EXPECT_EQ(store.GetBasePath(CGlobalOptionsBase::kOwnKey), kPrefix);
    const CString own = L"Software\\Vantrell\\Test Client\\";
    store.SetOwnBasePath(own);
    EXPECT_EQ(store.GetBasePath(CGlobalOptionsBase::kEngineKey), kPrefix);
    ASSERT_TRUE(store.WriteSettingInt(CGlobalOptionsBase::kOwnKey, L"OWNVALUE", 7));
    EXPECT_EQ(ReadRegistryInt(own, kSettingsSection, L"OWNVALUE", -1), 7);
    EXPECT_EQ(StoredInt(L"OWNVALUE", -1), -1);
    EXPECT_EQ(store.ReadSettingInt(CGlobalOptionsBase::kEngineKey, L"OWNVALUE", -1), -1);
    // The store's own settings stay the engine's.
    StoreInt(L"XLRATE", 33);
    ASSERT_TRUE(WriteRegistryInt(own, kSettingsSection, L"XLRATE", 44));
    store.Load();
    EXPECT_EQ(store.GetLong(20), 33);
    EXPECT_TRUE(store.SetLong(20, 35));
    EXPECT_EQ(StoredInt(L"XLRATE", -1), 35);
    EXPECT_EQ(ReadRegistryInt(own, kSettingsSection, L"XLRATE", -1), 44);
}

}  // namespace

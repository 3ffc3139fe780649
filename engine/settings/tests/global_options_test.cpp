#include "engine/settings/global_options.h"

#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "common/catalogue/field_catalog.h"
#include "common/helpers/text_cipher.h"
#include "engine/settings/data_folders.h"
#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "platform/win/file_system.h"
#include "platform/win/monotonic_clock.h"
#include "platform/win/registry.h"
#include "platform/win/text_convert.h"
#include "tests/support/child_process.h"
#include "tests/support/cstring_print.h"

namespace {

using namespace jov::options;

const CString kPrefix = kEngineRegistryPrefix;
constexpr const wchar_t* kSettingsPath = L"Software\\Vantrell JOV\\JOVEng1\\Settings";

std::string U8(const CString& text) { return jov::Utf8FromWide(text.str()); }

void StoreInt(const wchar_t* name, int value) {
    ASSERT_TRUE(WriteRegistryInt(kPrefix, kSettingsSection, name, value));
}
void StoreText(const wchar_t* name, const CString& text) {
    ASSERT_TRUE(WriteRegistryString(kPrefix, kSettingsSection, name, text));
}
int StoredInt(const wchar_t* name) { return ReadRegistryInt(kPrefix, kSettingsSection, name, -12345); }
CString StoredText(const wchar_t* name) {
    return ReadRegistryString(kPrefix, kSettingsSection, name, L"<none>");
}
double StoredDouble(const wchar_t* name) {
    auto key = CreateSettingsKey(kPrefix, kSettingsSection, 0);
    return key ? key->ReadDouble(name, -12345.0) : -12345.0;
}

// The names of every value in the settings key.
std::set<std::wstring> StoredValueNames() {
    std::set<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD size = 256;
        if (RegEnumValue(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.insert(name);
    }
    RegCloseKey(key);
    return names;
}

std::string PassPhrase() { return CGlobalOptionsLite().GetSettingsPassPhrase(); }

// The engine's options object as start-up makes it: constructed, initialised, source lists built.
std::unique_ptr<CGlobalOptions> StartedOptions() {
    auto options = std::make_unique<CGlobalOptions>();
    options->Initialize();
    options->BuildSourceLists();
    SetGlobalOptions(options.get());
    return options;
}

// ---- Load -------------------------------------------------------------------------------

TEST(GlobalOptionsLoad, EmptyRegistryGivesEveryDefaultAndStampsOnlyTheVersion) {
    auto options = StartedOptions();
    // Every setting has an id of its own: a second one would replace the first.
    EXPECT_EQ(options->GetRepeatedIdCount(), 0);
    for (const LongOptionRow& row : LongOptions())
        EXPECT_EQ(options->GetLongOption(row.id), row.defaultValue) << U8(row.valueName);
    for (const RuntimeOptionRow& row : RuntimeOptions())
        EXPECT_EQ(options->GetLongOption(row.id), 0) << row.id;
    const CString root = DataRoot();
    for (const StringOptionRow& row : StringOptions()) {
        CString expected = row.defaultValue;
        if (row.kind == TextKind::Folder) continue;  // below
        if (row.kind == TextKind::AaiiFolder) expected = CGlobalOptions::AaiiProgramFolder();
        if (row.id == ids::kDefaultSource) expected = L"<UNUSED>";  // "YAHOO" is no real-time default
        EXPECT_EQ(options->GetStringOption(row.id), expected) << U8(row.valueName);
    }
    EXPECT_EQ(options->GetStringOption(folder_ids::kData), root);
    // AAII's databases are looked for below the data root, not in a Windows program folder.
    EXPECT_EQ(options->GetStringOption(49), root + L"stock investor/professional/");
    EXPECT_EQ(options->GetStringOption(folder_ids::kPreviousData), root);
    EXPECT_EQ(options->GetStringOption(folder_ids::kEodhd), root + L"EODHD/");
    EXPECT_EQ(options->GetStringOption(folder_ids::kIntraday), root + L"IntraDay/");
    EXPECT_EQ(options->GetStringOption(folder_ids::kIntradayDownloads), root + L"Downloads/");
    for (const DescriptorLongRow& row : DescriptorLongs())
        EXPECT_EQ(options->GetLongOption(row.id), row.defaultValue) << U8(row.valueName);
    for (const DescriptorLongRow& row : EngineDescriptorLongs())
        EXPECT_EQ(options->GetLongOption(row.id), row.defaultValue) << U8(row.valueName);
    for (const DescriptorStringRow& row : DescriptorStrings())
        EXPECT_EQ(options->GetStringOption(row.id), CString(row.defaultValue)) << U8(row.valueName);
    for (const DescriptorDoubleRow& row : DescriptorDoubles())
        EXPECT_EQ(options->GetDoubleOption(row.id), 0.0) << U8(row.valueName);
    EXPECT_EQ(options->GetLongOption(27), 4804);

    EXPECT_EQ(StoredValueNames(), std::set<std::wstring>{L"VERSIONNO"});
    EXPECT_EQ(StoredInt(L"VERSIONNO"), 4804);
}

TEST(GlobalOptionsLoad, EodhdExchangeSwitchesOnlyTheUsOnByDefault) {
    StoreInt(L"EODHD_EX_XETRA", 1);
    StoreInt(L"EODHD_EX_XNAI", 5);
    auto options = StartedOptions();
    EXPECT_EQ(options->GetLongOption(10001), 1);  // EODHD_EX_US
    EXPECT_EQ(options->GetLongOption(10008), 1);  // stored
    EXPECT_EQ(options->GetLongOption(10094), 0);  // 5 is no switch value
    int on = 0;
    for (std::int32_t id = 10001; id <= 10094; ++id) on += options->GetLongOption(id);
    EXPECT_EQ(on, 2);
    EXPECT_EQ(options->GetLongOption(10095), -1);
    EXPECT_TRUE(options->SetLongOption(10002, 1));
    EXPECT_EQ(StoredInt(L"EODHD_EX_LSE"), 1);
}

TEST(GlobalOptionsLoad, StoredValuesFollowTheirLoadRules) {
    struct Case {
        const wchar_t* name;
        std::int32_t id, stored, loaded;
    } cases[] = {
        {L"INTRARECORDS", 30, 50, 100},
        {L"INTRARECORDS", 30, 5000, 2000},
        {L"INTRAFREQUENCYSECONDS", 189, 20, 0},
        {L"IBPORT", 129, 0, 7496},
        {L"CMCUPDATEFREQUENCY", 265, 300, 300},
        {L"CMCUPDATEFREQUENCY", 265, 600, 480},
        {L"YAHOOUPDATEFREQUENCY", 213, 1, 3},
        {L"EODHD_DEFAULTADJTYPE", 288, 1, 0},
        {L"FMP_SUBSCRIPTIONLEVELDETECTED", 401, 0, 0},
        {L"FMP_OPTIMIZESUBSCRIPTIONLEVEL", 348, 0, 1},
        {L"STORERAWHIDATA_IB", 338, 7, 1},
        {L"HQUSEDAYDEFAULT", 7, 7, 0},
        {L"HISTUPDATETIMEZONE_TRADIER", 417, 1, 1},
        {L"HISTUPDATETIMEZONE_TRADIER", 417, 5, 0},
        {L"STOCKWATCHRETRIEVESTATUS", 106, 3, 0},
    };
    for (const auto& c : cases) {
        StoreInt(c.name, c.stored);
        auto options = StartedOptions();
        EXPECT_EQ(options->GetLongOption(c.id), c.loaded) << U8(c.name) << " stored " << c.stored;
    }
}

TEST(GlobalOptionsLoad, ValueWrittenByAnotherProcessIsReadBack) {
    ASSERT_EQ(jov::test::RunInChildProcess([] {
                  CGlobalOptions writer;
                  writer.Initialize();
                  return writer.SetLongOption(30, 1500) && writer.SetStringOption(260, L"key-from-child") ? 0
                                                                                                          : 1;
              }),
              0);
    auto options = StartedOptions();
    EXPECT_EQ(options->GetLongOption(30), 1500);
    EXPECT_EQ(options->GetStringOption(260), CString(L"key-from-child"));
    EXPECT_EQ(options->GetLongOption(262), 1);
}

TEST(GlobalOptionsLoad, FoldersGetAFinalSeparatorInMemoryOnly) {
    StoreText(L"FILEPATH", L"D:\\Data");
    StoreText(L"FILEPATHEODHD", L"/srv/eodhd");
    auto options = StartedOptions();
    EXPECT_EQ(options->GetStringOption(22), CString(L"D:\\Data\\"));
    EXPECT_EQ(options->GetStringOption(289), CString(L"/srv/eodhd/"));
    EXPECT_EQ(StoredText(L"FILEPATH"), CString(L"D:\\Data"));
    EXPECT_EQ(options->GetStringOption(23), DataRoot());  // still empty in the registry: the default
}

TEST(GlobalOptionsLoad, TradingHoursComeFromTheSessionTexts) {
    StoreText(L"TDA_IGNOREPREMARKET", L"0815");
    StoreText(L"TDA_IGNOREAFTERHOURS", L"17xx00");
    auto options = StartedOptions();
    EXPECT_EQ(options->GetPreMarketHour(), 8);
    EXPECT_EQ(options->GetPreMarketMinute(), 15);
    EXPECT_DOUBLE_EQ(options->GetTradingStart(), 495.0 / 1440.0);
    EXPECT_EQ(options->GetAfterHoursHour(), 17);
    EXPECT_EQ(options->GetAfterHoursMinute(), 0);  // a pair that is not numeric
    EXPECT_DOUBLE_EQ(options->GetTradingEnd(), 1020.0 / 1440.0);
}

TEST(GlobalOptionsLoad, ProtectedTextsAreDecipheredAndKeyPresenceFollowsTheStoredText) {
    StoreText(L"TiingoToken", EncryptText(L"tiingo-key", PassPhrase().c_str()));
    StoreText(L"EODHDToken", L"not an enciphered text");
    StoreText(L"TDA1", EncryptText(L"held", PassPhrase().c_str()));
    auto options = StartedOptions();
    EXPECT_EQ(options->GetStringOption(203), CString(L"tiingo-key"));
    EXPECT_EQ(options->GetLongOption(204), 1);
    EXPECT_EQ(options->GetStringOption(260), CString());  // cannot be deciphered
    EXPECT_EQ(options->GetLongOption(262), 1);            // but a key is stored
    EXPECT_EQ(options->GetLongOption(263), 0);
    // Held enciphered: the stored text under its id, the plain text under its view.
    EXPECT_EQ(options->GetStringOption(112), StoredText(L"TDA1"));
    EXPECT_EQ(options->GetStringOption(165), CString(L"held"));
    EXPECT_EQ(options->GetStringOption(166), CString());  // empty 113: nothing to decipher
}

TEST(GlobalOptionsLoad, UnknownIdsAnswerMinusOneOrEmpty) {
    auto options = StartedOptions();
    EXPECT_EQ(options->GetLongOption(5000), -1);
    EXPECT_EQ(options->GetLongOption(-1), -1);
    EXPECT_EQ(options->GetStringOption(5000), CString());
    EXPECT_EQ(options->GetDoubleOption(5000), -1.0);
}

// ---- Setters ----------------------------------------------------------------------------

TEST(GlobalOptionsSetters, PersistedLongWritesOnlyAChange) {
    auto options = StartedOptions();
    const auto before = StoredValueNames();
    EXPECT_FALSE(options->SetLongOption(30, 1000));  // the default held
    EXPECT_EQ(StoredValueNames(), before);
    EXPECT_TRUE(options->SetLongOption(30, 1200));
    EXPECT_EQ(StoredInt(L"INTRARECORDS"), 1200);
    // The run-time ids 42 and 43 report a change always and are never written.
    EXPECT_TRUE(options->SetLongOption(42, 0));
    EXPECT_TRUE(options->SetLongOption(43, 0));
    EXPECT_FALSE(options->SetLongOption(53, 0));
    EXPECT_TRUE(options->SetLongOption(53, 1));
    EXPECT_FALSE(options->SetLongOption(5000, 1));
    EXPECT_EQ(StoredValueNames(), (std::set<std::wstring>{L"VERSIONNO", L"INTRARECORDS"}));
}

TEST(GlobalOptionsSetters, GridLineIntensityReachesTheGridAppearance) {
    struct Appearance : IGridAppearance {
        void SetLineIntensity(std::int32_t percent) override { seen = percent; }
        int seen = -1;
    } appearance;
    auto options = StartedOptions();
    EXPECT_TRUE(options->SetLongOption(151, 40));  // no appearance yet: only stored
    options->SetGridAppearance(&appearance);
    EXPECT_TRUE(options->SetLongOption(151, 60));
    EXPECT_EQ(appearance.seen, 60);
    EXPECT_EQ(StoredInt(L"GRIDLINEINTENSITY"), 60);
}

TEST(GlobalOptionsSetters, YahooSuspensionRecordsItsResumeTime) {
    jov::Clock::SetFixed(jov::Clock::time_point(std::chrono::seconds(1719842400)));
    auto options = StartedOptions();
    const double now = jov::Clock::OleNow();
    EXPECT_TRUE(options->SetLongOption(300, 1));
    EXPECT_DOUBLE_EQ(options->GetYahooSuspendedAt(), now);
    EXPECT_NEAR(options->GetYahooResumeAt() - now, 3.0 / 1440.0, 1e-9);
    jov::Clock::Advance(std::chrono::minutes(1));
    EXPECT_FALSE(options->SetLongOption(300, 1));
    EXPECT_DOUBLE_EQ(options->GetYahooSuspendedAt(), now);
    EXPECT_TRUE(options->SetLongOption(300, 0));
    EXPECT_EQ(options->GetYahooSuspendedAt(), 0.0);
    EXPECT_EQ(options->GetYahooResumeAt(), 0.0);
}

TEST(GlobalOptionsSetters, DataFolderKeepsThePreviousFolder) {
    StoreText(L"FILEPATH", L"D:\\Data\\");
    StoreText(L"FILEPATH2", L"C:\\Old\\");
    auto options = StartedOptions();
    EXPECT_FALSE(options->SetStringOption(22, L"D:\\Data"));
    EXPECT_TRUE(options->SetStringOption(22, L"E:\\New"));
    EXPECT_EQ(options->GetStringOption(22), CString(L"E:\\New\\"));
    EXPECT_EQ(options->GetStringOption(23), CString(L"D:\\Data\\"));
    EXPECT_EQ(StoredText(L"FILEPATH"), CString(L"E:\\New\\"));
    EXPECT_EQ(StoredText(L"FILEPATH2"), CString(L"D:\\Data\\"));
    EXPECT_FALSE(options->SetStringOption(23, L"F:\\"));  // the previous folder is not set directly
}

TEST(GlobalOptionsSetters, KeyTextsAreTrimmedEncipheredAndMarkTheirPresence) {
    auto options = StartedOptions();
    EXPECT_TRUE(options->SetStringOption(203, L"  abc  "));
    EXPECT_EQ(options->GetStringOption(203), CString(L"abc"));
    EXPECT_EQ(options->GetLongOption(204), 1);
    const CString stored = StoredText(L"TiingoToken");
    EXPECT_EQ(stored.Find(L"abc"), -1);
    EXPECT_EQ(DecryptText(stored, PassPhrase().c_str(), kCipherTextBase64), CString(L"abc"));
    EXPECT_FALSE(options->SetStringOption(203, L"abc"));
    EXPECT_TRUE(options->SetStringOption(203, L""));
    EXPECT_EQ(StoredText(L"TiingoToken"), CString());
    EXPECT_EQ(options->GetLongOption(204), 0);
    EXPECT_TRUE(options->SetStringOption(249, L"cmc"));
    EXPECT_EQ(options->GetCoinMarketCapKeyState(), 1);
}

TEST(GlobalOptionsSetters, NewUserNameEmptiesTheThirdCode) {
    auto options = StartedOptions();
    ASSERT_TRUE(options->SetStringOption(15, L"code"));
    ASSERT_NE(StoredText(L"Code6"), CString());
    EXPECT_TRUE(options->SetStringOption(13, L"user"));
    EXPECT_EQ(options->GetStringOption(15), CString());
    EXPECT_EQ(StoredText(L"Code6"), CString());
}

TEST(GlobalOptionsSetters, HeldEncipheredTokensAndTheirBrokerState) {
    jov::Clock::SetFixed(jov::Clock::time_point(std::chrono::seconds(1719842400)));
    auto options = StartedOptions();
    const double now = jov::Clock::OleNow();
    // A non-empty token is enciphered afresh and reported as a change every time.
    EXPECT_TRUE(options->SetStringOption(405, L"tok"));
    EXPECT_TRUE(options->SetStringOption(405, L"tok"));
    EXPECT_EQ(options->GetStringOption(406), CString(L"tok"));
    EXPECT_NEAR(options->GetDoubleOption(408), now + 23.0 / 24.0, 1e-9);
    ASSERT_TRUE(options->SetLongOption(404, 1));
    EXPECT_TRUE(options->SetStringOption(405, L""));
    EXPECT_EQ(options->GetLongOption(404), 0);
    EXPECT_EQ(options->GetDoubleOption(408), 0.0);
    EXPECT_EQ(StoredText(L"TRADIER4"), CString());
    // Empty over empty: no change, but the broker state is reset all the same.
    ASSERT_TRUE(options->SetLongOption(404, 1));
    ASSERT_TRUE(options->SetDoubleOption(408, 2.0));
    EXPECT_FALSE(options->SetStringOption(405, L""));
    EXPECT_EQ(options->GetLongOption(404), 0);
    EXPECT_EQ(options->GetDoubleOption(408), 0.0);

    for (std::int32_t id : {437, 438, 444}) ASSERT_TRUE(options->SetDoubleOption(id, 45000.5));
    EXPECT_FALSE(options->SetStringOption(433, L""));
    for (std::int32_t id : {437, 438, 444}) EXPECT_EQ(options->GetDoubleOption(id), 0.0) << id;

    EXPECT_TRUE(options->SetStringOption(419, L"schwab"));
    EXPECT_DOUBLE_EQ(options->GetSchwabAccessTokenTime(), now);
    // Usable for 25 minutes of the monotonic clock, however the date is set meanwhile.
    EXPECT_NEAR(options->GetSchwabAccessTokenValidUntil(), jov::MonotonicClock::Seconds() + 25 * 60, 1e-6);
}

TEST(GlobalOptionsSetters, ConsumerKeyAlsoSetsTheFirstTdaText) {
    auto options = StartedOptions();
    EXPECT_TRUE(options->SetStringOption(284, L" ck "));
    EXPECT_TRUE(options->HasOwnTdaConsumerKey());
    EXPECT_EQ(options->GetStringOption(283), CString(L"ck"));
    EXPECT_EQ(options->GetStringOption(165), CString(L"ck"));
    ASSERT_TRUE(options->SetStringOption(267, L"access"));
    ASSERT_TRUE(options->SetLongOption(271, 5));
    options->ClearTDACredentials();
    EXPECT_EQ(StoredText(L"TDA3"), CString());
    EXPECT_EQ(options->GetLongOption(271), 0);
}

TEST(GlobalOptionsSetters, DefaultSourceSetsItsIdAndBumpsItsCounter) {
    auto options = StartedOptions();
    const std::uint32_t before = options->GetSettingsCounters().Get(16);
    EXPECT_TRUE(options->SetStringOption(19, L"EODHD"));
    EXPECT_EQ(StoredText(L"DEF_DATASOURCE"), CString(L"EODHD"));
    EXPECT_EQ(options->GetLongOption(87), 16);
    EXPECT_EQ(options->GetSettingsCounters().GetDefaultRealtimeSource(), 16);
    EXPECT_EQ(options->GetSettingsCounters().Get(16), before + 1);
    EXPECT_FALSE(options->SetStringOption(19, L"EODHD"));

    EXPECT_TRUE(options->SetStringOption(329, L"EODHD2"));
    EXPECT_EQ(options->GetLongOption(331), 21);
}

TEST(GlobalOptionsSetters, TradingHoursFollowTheirTexts) {
    auto options = StartedOptions();
    EXPECT_TRUE(options->SetStringOption(194, L"0930"));
    EXPECT_TRUE(options->SetStringOption(193, L"1600"));
    EXPECT_TRUE(options->IsOutsideTradingHours(45000.0 + 8.0 / 24));
    EXPECT_FALSE(options->IsOutsideTradingHours(45000.0 + 10.0 / 24));
    EXPECT_TRUE(options->IsOutsideTradingHours(45000.0 + 17.0 / 24));
    EXPECT_FALSE(options->IsOutsideTradingHours(10.0 / 24));  // a bare time of day
    EXPECT_FALSE(options->IsOutsideTradingHours(0.0));
}

TEST(GlobalOptionsSetters, FailedWriteIsReportedAndChangesNothing) {
    auto options = StartedOptions();
    const CString tooLong(L'x', 3000);
    EXPECT_FALSE(options->SetStringOption(16, tooLong));
    EXPECT_EQ(options->GetStringOption(16), CString());
    EXPECT_EQ(StoredText(L"PROXYADDRESS"), CString(L"<none>"));
    EXPECT_FALSE(options->SetStringOption(440, tooLong));  // a descriptor text
    EXPECT_EQ(options->GetStringOption(440), CString(L"235959"));
}

TEST(GlobalOptionsSetters, DescriptorTextsAreTrimmed) {
    auto options = StartedOptions();
    EXPECT_TRUE(options->SetStringOption(440, L" 170000 "));
    EXPECT_EQ(options->GetStringOption(440), CString(L"170000"));
    EXPECT_EQ(StoredText(L"HISTUPDATETIME_SCHWAB"), CString(L"170000"));
    EXPECT_FALSE(options->SetStringOption(5000, L"x"));
}

// ---- Double settings --------------------------------------------------------------------

TEST(GlobalOptionsDoubles, ByIdWithEightByteValues) {
    auto options = StartedOptions();
    EXPECT_EQ(GetDoubleOption(295), 0.0);
    EXPECT_EQ(GetDoubleOption(5000), -1.0);
    EXPECT_FALSE(SetDoubleOption(295, 0.0));
    EXPECT_EQ(StoredDouble(L"LASTHISTUPDATE_EODHD"), -12345.0);
    EXPECT_TRUE(SetDoubleOption(295, 45000.75));
    EXPECT_EQ(GetDoubleOption(295), 45000.75);
    EXPECT_EQ(StoredDouble(L"LASTHISTUPDATE_EODHD"), 45000.75);
    EXPECT_FALSE(SetDoubleOption(440, 1.0));  // a text setting's id
    EXPECT_FALSE(SetDoubleOption(58, 1.0));   // a long setting's id
}

// ---- Source lists -----------------------------------------------------------------------

std::vector<std::wstring> Names(const CSourceList& list) {
    std::vector<std::wstring> names;
    for (const auto& entry : list) names.push_back(entry.name.str());
    return names;
}

TEST(SourceLists, EverySwitchOffAndNorgateDisconnected) {
    for (const wchar_t* name :
         {L"ENABLEDAYSOURCE_SCHWAB", L"ENABLEHISTORICSOURCE_SCHWAB", L"ENABLEDAYSOURCE_TIINGO",
          L"ENABLEHISTORICSOURCE_TIINGO", L"ENABLEDAYSOURCE_EODHD", L"ENABLEHISTORICSOURCE_EODHD",
          L"ENABLEDAYSOURCE_FMP", L"ENABLEHISTORICSOURCE_FMP", L"ENABLEDAYSOURCE_COINMARKETCAP",
          L"ENABLEDAYSOURCE_TRADIER", L"ENABLEHISTORICSOURCE_TRADIER", L"ENABLEHISTORICSOURCE_YAHOO"})
        StoreInt(name, 0);
    StoreText(L"NDU_DISABLECONNECT", L"1");
    auto options = StartedOptions();
    EXPECT_EQ(Names(options->GetRealtimeSourceList()),
              (std::vector<std::wstring>{L"<UNUSED>", L"IQFEED", L"IB"}));
    EXPECT_EQ(Names(options->GetHistoricSourceList()),
              (std::vector<std::wstring>{L"<UNUSED>", L"IQFEED", L"IB", L"PREMIUMDATA-US", L"PREMIUMDATA-ASX",
                                         L"PREMIUMDATA-SGX", L"PREMIUMDATA-FOREX", L"PREMIUMDATA-FUT",
                                         L"PROFITSCORE", L"STOCKWATCH", L"STOCKWATCH-C"}));
    EXPECT_EQ(options->GetRealtimeSourceList().GetEntry(2).label, CString(L"InteractiveBrokers"));
    EXPECT_EQ(options->GetHistoricSourceList().GetEntry(0).id, 1026);
}

TEST(SourceLists, EverySourceOfferedByDefault) {
    auto options = StartedOptions();
    EXPECT_EQ(options->GetRealtimeSourceList().GetCount(), 14);
    EXPECT_EQ(options->GetHistoricSourceList().GetCount(), 31);
    EXPECT_TRUE(options->GetHistoricSourceList().HasSource(L"NORGATE-CAINDEX"));
    EXPECT_EQ(options->GetRealtimeSourceList().GetSourceId(L"TRADIER2"), 22);
}

TEST(SourceLists, EveryPremiumDataSourceIsListedUnderItsOwnCode) {
    // The code names a source's CSV exports: two sources of one code would write one file.
    auto options = StartedOptions();
    const CSourceList& historic = options->GetHistoricSourceList();
    const struct {
        const wchar_t* name;
        int id;
        const wchar_t* code;
    } cases[] = {{L"PREMIUMDATA-US", 1009, L"D"},
                 {L"PREMIUMDATA-ASX", 1010, L"E"},
                 {L"PREMIUMDATA-SGX", 1011, L"P"},
                 {L"PREMIUMDATA-FUT", 1012, L"F"},
                 {L"PREMIUMDATA-FOREX", 1013, L"H"}};
    for (const auto& c : cases) {
        EXPECT_EQ(historic.GetSourceId(c.name), c.id) << c.name;
        EXPECT_EQ(historic.GetSourceCode(c.name), CString(c.code)) << c.name;
    }
}

TEST(SourceLists, DefaultSourcesAreValidated) {
    struct Case {
        const wchar_t* realtime;
        int schwabSwitch;
        const wchar_t* expectedRealtime;
        const wchar_t* historic;
        const wchar_t* expectedHistoric;
    } cases[] = {
        {L"GOOGLE", 1, L"<UNUSED>", L"NORGATE-CA", L"<UNUSED>"},
        {L"YAHOO", 1, L"<UNUSED>", L"MSN", L"YAHOO"},
        {L"YAHOO-INT", 1, L"<UNUSED>", L"IQFEED", L"IQFEED"},
        {L"TDA", 1, L"SCHWAB", L"NORGATE-US", L"NORGATE-US"},
        {L"TDA", 0, L"<UNUSED>", L"SCHWAB", L"<UNUSED>"},
        {L"EODHD", 1, L"EODHD", L"eodhd", L"<UNUSED>"},
    };
    for (const auto& c : cases) {
        StoreText(L"DEF_DATASOURCE", c.realtime);
        StoreText(L"DEF_HIST_DATASOURCE", c.historic);
        StoreInt(L"ENABLEDAYSOURCE_SCHWAB", c.schwabSwitch);
        StoreInt(L"ENABLEHISTORICSOURCE_SCHWAB", c.schwabSwitch);
        auto options = StartedOptions();
        EXPECT_EQ(options->GetStringOption(19), CString(c.expectedRealtime)) << U8(c.realtime);
        EXPECT_EQ(options->GetStringOption(35), CString(c.expectedHistoric)) << U8(c.historic);
        // Validation changes memory only.
        EXPECT_EQ(StoredText(L"DEF_DATASOURCE"), CString(c.realtime));
    }
    StoreText(L"DEF_DATASOURCE", L"EODHD");
    StoreText(L"DEF_HIST_DATASOURCE", L"NORGATE-US");
    auto options = StartedOptions();
    EXPECT_EQ(options->GetLongOption(87), 16);
    EXPECT_EQ(options->GetLongOption(88), 1015);
    EXPECT_EQ(options->GetSettingsCounters().GetDefaultHistoricSource(), 1015);
}

TEST(SourceLists, RealtimeSourceForAHistoricSource) {
    auto options = StartedOptions();
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {1001, 1},  {1002, 22}, {1003, 7},  {1004, 8},  {1005, 9},  {1006, 6},  {1009, 0},
        {1010, 0},  {1013, 0},  {1015, 1},  {1024, 1},  {1025, 5},  {1027, 3},  {1028, 11},
        {1029, 15}, {1031, 16}, {1032, 17}, {1033, 1},  {1036, 1},  {1037, 18}, {1007, -1},
        {1008, -1}, {1014, -1}, {1026, -1}, {1030, -1}, {1000, -1}, {1038, -1}, {7, -1},
    };
    for (const auto& [historic, realtime] : cases)
        EXPECT_EQ(CGlobalOptions::GetRealtimeSourceForHistoric(historic), realtime) << historic;
}

TEST(SourceLists, AlternativeSourceOfTodaysBar) {
    {
        auto options = StartedOptions();  // every ALT0DATE setting at "<UNUSED>"
        for (std::int32_t historic : {1001, 1015, 1033, 1031, 1003}) {
            CString symbol = L"VOD.LSE";
            std::int32_t id = -7;
            EXPECT_EQ(options->GetAlt0DateSource(historic, symbol, id), 0) << historic;
            EXPECT_EQ(id, -7);
            EXPECT_EQ(symbol, CString(L"VOD.LSE"));
        }
    }
    StoreText(L"ALT0DATE_DATASOURCE_EODHD", L"EODHD2");
    StoreText(L"ALT0DATE_DATASOURCE_YAHOO", L"");
    StoreText(L"ALT0DATE_DATASOURCE_NORGATE", L"NOSUCH");
    auto options = StartedOptions();
    struct Case {
        std::int32_t historic;
        const wchar_t* symbol;
        int answer;
        std::int32_t id;
        const wchar_t* symbolAfter;
    } cases[] = {
        {1031, L"VOD.LSE", 1, 21, L"VOD"}, {1031, L"A.B.C", 1, 21, L"A.B"}, {1031, L".X", 1, 21, L".X"},
        {1001, L"MSFT", 1, 0, L"MSFT"},    {1020, L"XJO", 1, -1, L"XJO"},   {1002, L"X.Y", 0, -7, L"X.Y"},
    };
    for (const auto& c : cases) {
        CString symbol = c.symbol;
        std::int32_t id = -7;
        EXPECT_EQ(options->GetAlt0DateSource(c.historic, symbol, id), c.answer) << c.historic;
        EXPECT_EQ(id, c.id) << c.historic;
        EXPECT_EQ(symbol, CString(c.symbolAfter)) << c.historic;
    }
}

// A day source named for Norgate finds an Australian database's symbols on the ASX: ".AX" is put
// on a symbol without a suffix; other databases' symbols, and symbols with one, stay as they are.
TEST(SourceLists, AlternativeSourceOfAnAustralianNorgateSymbol) {
    StoreText(L"ALT0DATE_DATASOURCE_NORGATE", L"TIINGO");
    auto options = StartedOptions();
    const struct {
        std::int32_t historic;
        const wchar_t* symbol;
        const wchar_t* symbolAfter;
    } cases[] = {
        {1016, L"BHP", L"BHP.AX"},     {1020, L"XJO", L"XJO.AX"},    {1033, L"BHPWA", L"BHPWA.AX"},
        {1034, L"BHPZZ", L"BHPZZ.AX"}, {1016, L"BHP.AX", L"BHP.AX"}, {1016, L"", L""},
        {1015, L"MSFT", L"MSFT"},      {1017, L"SPX", L"SPX"},
    };
    for (const auto& c : cases) {
        CString symbol = c.symbol;
        std::int32_t id = -7;
        EXPECT_EQ(options->GetAlt0DateSource(c.historic, symbol, id), 1) << c.historic;
        EXPECT_EQ(id, 5) << c.historic;
        EXPECT_EQ(symbol, CString(c.symbolAfter)) << c.historic;
    }
}

// ---- Look-back start through the catalogue ------------------------------------------------

TEST(GlobalOptionsLookback, RsiFieldMovesTheStartBackByItsWarmUp) {
    auto options = StartedOptions();
    const CFieldCatalog* catalog = options->GetFieldCatalog();
    ASSERT_NE(catalog, nullptr);
    constexpr std::int32_t rsiField = 10043;  // the daily member of the catalogue's RSI family
    ASSERT_NE(catalog->GetFieldDef(rsiField), nullptr);
    ASSERT_EQ(catalog->GetFieldDef(rsiField)->indicatorKind, 1);
    ASSERT_EQ(options->GetLongOption(58), 14);
    EXPECT_EQ(options->GetLookbackStart(rsiField, L'D', 45000, 0, 0, 0, 0), 44979);
    EXPECT_EQ(options->GetLookbackStart(rsiField, L'W', 45000, 0, 0, 0, 0), 44902);
    EXPECT_EQ(options->GetLookbackStart(rsiField, L'M', 45000, 0, 0, 0, 0), 44566);
    EXPECT_EQ(options->GetLookbackStart(rsiField, L'D', -50, 10, 0, 0, 0), -65);
    ASSERT_TRUE(options->SetLongOption(58, 20));
    EXPECT_EQ(options->GetLookbackStart(rsiField, L'D', 45000, 0, 0, 0, 0), 44970);
    EXPECT_EQ(options->GetLookbackStart(100, L'D', 45000, 0, 0, 0, 0), 45000);  // a quote field
}

// ---- Data files through the options ---------------------------------------------------------

TEST(GlobalOptionsFiles, DeletionAtStartClearsTheSourceSwitches) {
    auto options = StartedOptions();
    const CString eodhd = options->GetStringOption(289);
    ASSERT_TRUE(EnsureFolderExists(eodhd));
    ASSERT_TRUE(options->SetLongOption(334, 1));
    options->TidyDataFolders(true);
    EXPECT_FALSE(jov::FolderExists(eodhd.GetString()));
    EXPECT_EQ(options->GetLongOption(334), 0);
    EXPECT_EQ(StoredInt(L"DELETEDATAONEXIT_SOURCE_EODHD"), 0);
    EXPECT_TRUE(jov::FolderExists(options->GetStringOption(22).GetString()));  // the data folder stays
}

}  // namespace

namespace {

TEST(GlobalOptionsSetters, DatabaseKeyIsStoredEncipheredAndReadBack) {
    {
        auto options = StartedOptions();
        EXPECT_EQ(options->GetStringOption(ids::kDatabaseKey), CString(L"Wobblyfernquiltpans"));
        EXPECT_TRUE(options->SetStringOption(ids::kDatabaseKey, L"another key"));
        EXPECT_EQ(StoredText(L"DATABASEKEY").Find(L"another"), -1);
    }
    auto reloaded = StartedOptions();
    EXPECT_EQ(reloaded->GetStringOption(ids::kDatabaseKey), CString(L"another key"));
}

}  // namespace

// The Preferences pages as models over a real options store: what each page shows of the stored
// settings, what its apply step writes back, and which follow-ups it sets off.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "common/settings/registry_key.h"
#include "common/settings/settings_counters.h"
#include "engine/gui/preferences/page_aaii.h"
#include "engine/gui/preferences/page_coinmarketcap.h"
#include "engine/gui/preferences/page_eodhd.h"
#include "engine/gui/preferences/page_excel.h"
#include "engine/gui/preferences/page_findynamics.h"
#include "engine/gui/preferences/page_fmp.h"
#include "engine/gui/preferences/page_general.h"
#include "engine/gui/preferences/page_historic.h"
#include "engine/gui/preferences/page_historic_formulae.h"
#include "engine/gui/preferences/page_ib.h"
#include "engine/gui/preferences/page_intraday.h"
#include "engine/gui/preferences/page_iqfeed.h"
#include "engine/gui/preferences/page_jov2.h"
#include "engine/gui/preferences/page_norgate.h"
#include "engine/gui/preferences/page_polygon.h"
#include "engine/gui/preferences/page_prophetx.h"
#include "engine/gui/preferences/page_stockwatch.h"
#include "engine/gui/preferences/page_tiingo.h"
#include "engine/gui/preferences/page_yahoo.h"
#include "engine/providers/tiingo/tiingo_ticker_directory.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/win/folders.h"
#include "platform/win/registry.h"
#include "platform/win/registry_key.h"

namespace {

using jov::ui::CBCGPProp;
using jov::ui::PropValue;
using jov::ui::PropValueToInt;
using jov::ui::PropValueToText;

constexpr const wchar_t* kSettingsKey = L"Software\\Vantrell JOV\\JOVEng1\\Settings";

// Every value of the settings key, by name: its type and bytes.
std::map<std::wstring, std::vector<BYTE>> SettingsSnapshot() {
    std::map<std::wstring, std::vector<BYTE>> values;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    for (DWORD index = 0; index < 100000; ++index) {
        wchar_t name[256];
        DWORD nameSize = 256, type = 0, dataSize = 8192;
        std::vector<BYTE> data(8192);
        if (RegEnumValue(key, index, name, &nameSize, nullptr, &type, data.data(), &dataSize) !=
            ERROR_SUCCESS)
            break;
        data.resize(dataSize);
        data.push_back(static_cast<BYTE>(type));
        values[name] = data;
    }
    RegCloseKey(key);
    return values;
}

// Values in the store's own forms, as a previous run left them.
CRegistryKey SettingsKey() {
    CRegistryKey key;
    key.SetRoot(HKEY_CURRENT_USER);
    key.Open(kSettingsKey, 1);
    return key;
}
void StoreRaw(const wchar_t* name, int value) { SettingsKey().WriteInt(name, value); }
void StoreRawText(const wchar_t* name, const wchar_t* text) { SettingsKey().WriteString(name, text); }
int ReadRaw(const wchar_t* name) { return SettingsKey().ReadInt(name, -1); }
CString ReadRawText(const wchar_t* name) { return SettingsKey().ReadString(name, L"<none>"); }

// Counts what the apply steps set off.
struct Recorder {
    int prompts = 0;
    bool lastOffer = false;
    int notifies = 0;
    int timeLogs = 0;
    int recolours = 0;
    std::vector<int> wakes;  // the source ids woken, in order
    PreferenceActions Actions() {
        PreferenceActions actions;
        actions.promptRestart = [this](bool offer) {
            ++prompts;
            lastOffer = offer;
        };
        actions.notifyStreamsSettingsChanged = [this] { ++notifies; };
        actions.logHistoricUpdateTimes = [this] { ++timeLogs; };
        actions.applyGridColorsToAllWindows = [this] { ++recolours; };
        actions.wakeStreamThreads = [this](int sourceId) { wakes.push_back(sourceId); };
        return actions;
    }
};

class PreferencePagesTest : public ::testing::Test {
  protected:
    void SetUp() override { Reload(); }
    void TearDown() override { SetGlobalOptions(nullptr); }
    // A fresh store over what the registry holds now, as at an engine start.
    void Reload() {
        SetGlobalOptions(nullptr);
        options_ = std::make_unique<CGlobalOptions>();
        options_->Initialize();
        options_->Load();
        SetGlobalOptions(options_.get());
        actions_ = recorder_.Actions();
    }
    template <class Page>
    std::unique_ptr<Page> Open() {
        auto page = std::make_unique<Page>(*options_, actions_);
        page->OnInitDialog();
        return page;
    }
    static CBCGPProp& ItemOf(CjovBCGPPropertyPage& page, const wchar_t* label) {
        CBCGPProp* item = page.GetPropList().FindItemByName(label);
        if (!item) throw std::runtime_error("no item");
        return *item;
    }
    static void Type(CjovBCGPPropertyPage& page, const wchar_t* label, const wchar_t* text) {
        ASSERT_TRUE(jov::ui::TakeTypedText(ItemOf(page, label), text)) << CString(label).GetString();
    }
    static void Choose(CjovBCGPPropertyPage& page, const wchar_t* label, int option) {
        ASSERT_TRUE(dynamic_cast<jov::ui::CIconListProp&>(ItemOf(page, label)).Choose(option));
    }
    static std::vector<CString> GroupNames(CjovBCGPPropertyPage& page) {
        std::vector<CString> names;
        for (const auto& group : page.GetPropList().GetGroups()) names.push_back(group->GetName());
        return names;
    }

    std::unique_ptr<CGlobalOptions> options_;
    Recorder recorder_;
    PreferenceActions actions_;
};

// The item of that label inside the named group (labels repeat from group to group).
CBCGPProp& ItemIn(CjovBCGPPropertyPage& page, const wchar_t* group, const wchar_t* label) {
    for (const auto& heading : page.GetPropList().GetGroups())
        if (heading->GetName() == group)
            for (const auto& item : heading->GetSubItems())
                if (item->GetName() == label) return *item;
    throw std::runtime_error("no item");
}

TEST_F(PreferencePagesTest, GeneralShowsTheCrashTypeOnlyWhenAdvancedAndLeavesItAloneOtherwise) {
    options_->SetLongOption(140, 0);
    auto plain = Open<CPreferencePageGeneral>();
    EXPECT_EQ(plain->GetPropList().FindItemByName(L"Set Crash Reporting Type"), nullptr);
    EXPECT_EQ(GroupNames(*plain), (std::vector<CString>{L"Default Datasources", L"File / Save Options",
                                                        L"Proxy Settings", L"Other"}));
    options_->SetLongOption(140, 0);
    plain->SaveProperties();
    EXPECT_EQ(options_->GetLongOption(140), 0);

    auto advanced = std::make_unique<CPreferencePageGeneral>(*options_, actions_);
    advanced->SetAdvanced(true);
    advanced->OnInitDialog();
    Type(*advanced, L"Set Crash Reporting Type", L"7");
    advanced->SaveProperties();
    EXPECT_EQ(options_->GetLongOption(140), 7);

    // A stored type makes the page advanced by itself.
    auto again = Open<CPreferencePageGeneral>();
    EXPECT_TRUE(again->IsAdvanced());
    EXPECT_NE(again->GetPropList().FindItemByName(L"Set Crash Reporting Type"), nullptr);
}

TEST_F(PreferencePagesTest, GeneralHoldsTheSaveIntervalRecoloursOnceAndCountsOneGeneralChange) {
    StoreRaw(L"SAVEONINTERVAL", 1200);
    StoreRawText(L"PROXYPORT", L"8080");
    Reload();
    auto page = Open<CPreferencePageGeneral>();
    EXPECT_EQ(PropValueToInt(ItemOf(*page, L"Port").GetValue()), 8080);
    const CSettingsCounters& counters = options_->GetSettingsCounters();
    const std::uint32_t before = counters.Get(CSettingsCounters::kGeneralPreferencesChangeSlot);
    const std::uint32_t settings = counters.Get(CSettingsCounters::kSettingsChangeSlot);
    const std::uint32_t history = counters.Get(CSettingsCounters::kHistoricalDataChangeSlot);

    auto& slider = dynamic_cast<jov::ui::CSliderProp&>(ItemOf(*page, L"Set Grid Line Intensity"));
    slider.OnUpdateValue(55);
    EXPECT_TRUE(page->IsModified());
    page->OnApply();
    EXPECT_EQ(options_->GetLongOption(54), 999);
    EXPECT_EQ(ReadRaw(L"SAVEONINTERVAL"), 999);
    EXPECT_EQ(PropValueToInt(ItemOf(*page, L"Save Day/Intraday Every X Minutes").GetValue()), 999);
    EXPECT_EQ(options_->GetLongOption(151), 55);
    EXPECT_EQ(options_->GetStringOption(17), CString(L"8080"));
    EXPECT_EQ(recorder_.recolours, 1);
    EXPECT_EQ(counters.Get(CSettingsCounters::kGeneralPreferencesChangeSlot), before + 1);
    // What a client's settings-counter request reads: its second answer row moves, the first
    // (stored history) and the third (source data) stay.
    EXPECT_EQ(GetSettingsCounterAnswer(counters, 2).intValue, static_cast<std::int32_t>(before + 1));
    EXPECT_EQ(counters.Get(CSettingsCounters::kSettingsChangeSlot), settings);
    EXPECT_EQ(counters.Get(CSettingsCounters::kHistoricalDataChangeSlot), history);

    page->OnApply();  // nothing changed since
    EXPECT_EQ(recorder_.recolours, 1);
    EXPECT_EQ(counters.Get(CSettingsCounters::kGeneralPreferencesChangeSlot), before + 1);
}

TEST_F(PreferencePagesTest, GeneralDeleteOnceIsNoAtEveryStartAndTheSourcesAcceptNoTyping) {
    auto page = Open<CPreferencePageGeneral>();
    Choose(*page, L"Delete All Data on Exit - Once", 1);
    page->OnApply();
    EXPECT_EQ(options_->GetLongOption(176), 1);
    Reload();
    auto next = Open<CPreferencePageGeneral>();
    EXPECT_EQ(ItemOf(*next, L"Delete All Data on Exit - Once").FormatProperty(), CString(L"No"));
    // The page's Yes/No items draw the cross and the tick of its icon strip.
    const auto& yesNo =
        dynamic_cast<jov::ui::CIconListProp&>(ItemOf(*next, L"Delete All Data on Exit - Once"));
    ASSERT_NE(yesNo.GetImage(), nullptr);
    EXPECT_EQ(yesNo.GetImage()->glyph, CString(L"\u2718"));
    EXPECT_EQ(yesNo.GetImages()->images.size(), 2u);
    CBCGPProp& source = ItemOf(*next, L"Default Day Source");
    EXPECT_FALSE(source.IsAllowEdit());
    EXPECT_EQ(static_cast<int>(source.GetOptions().size()), options_->GetRealtimeSourceList().GetCount());
}

TEST_F(PreferencePagesTest, GeneralKeepsTheProxyPasswordEnciphered) {
    auto page = Open<CPreferencePageGeneral>();
    Type(*page, L"Password", L"proxy-secret-1");
    page->OnApply();
    EXPECT_EQ(options_->GetStringOption(51), CString(L"proxy-secret-1"));
    const CString stored = ReadRawText(L"PROXYPW");
    EXPECT_NE(stored, CString(L"<none>"));
    EXPECT_EQ(stored.Find(L"proxy-secret"), -1);
    EXPECT_EQ(ItemOf(*page, L"Password").FormatProperty(), CString(L"**************"));
}

TEST_F(PreferencePagesTest, ExcelAndHistoricHoldTheirNumbersAndWriteNothingWhenUnchanged) {
    StoreRaw(L"XLRATE", 0);
    Reload();
    auto excel = Open<CPreferencePageExcel>();
    EXPECT_EQ(PropValueToInt(ItemOf(*excel, L"Minimum Update Frequency").GetValue()), 10);
    excel->OnApply();
    EXPECT_EQ(options_->GetLongOption(20), 10);

    Type(*excel, L"Minimum Update Frequency", L"999");
    excel->OnApply();
    EXPECT_EQ(options_->GetLongOption(20), 300);
    EXPECT_EQ(PropValueToInt(ItemOf(*excel, L"Minimum Update Frequency").GetValue()), 300);

    auto historic = Open<CPreferencePageHistoric>();
    EXPECT_EQ(ItemOf(*historic, L"Number of Days").GetSpinMin(), 1);
    Type(*historic, L"Number of Days", L"25");
    historic->OnApply();
    EXPECT_EQ(options_->GetLongOption(10), 25);
    Type(*historic, L"Number of Days", L"0");
    historic->OnApply();
    EXPECT_EQ(options_->GetLongOption(10), 0);

    const auto before = SettingsSnapshot();
    excel->OnApply();
    historic->OnApply();
    EXPECT_EQ(SettingsSnapshot(), before);
}

TEST_F(PreferencePagesTest, EodhdListsItsExchangesWithTheCataloguesNames) {
    auto page = Open<CPreferencePageSourceEODHD>();
    EXPECT_EQ(GroupNames(*page), (std::vector<CString>{L"Account Information", L"Update Settings",
                                                       L"Preferences", L"Data Storage Settings",
                                                       L"Markets Enabled", L"Historic Intraday Settings"}));
    const CBCGPProp* markets = page->GetPropList().GetGroups()[4].get();
    ASSERT_EQ(markets->GetSubItems().size(), 78u);
    const std::vector<CString> first{
        L"USA Stocks",       L"Indices",           L"FOREX", L"Money Market Virtual Exchange",
        L"Cryptocurrencies", L"Australia Exchange"};
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(markets->GetSubItems()[i]->GetName(), first[i]) << i;
    for (const auto& item : markets->GetSubItems()) EXPECT_FALSE(item->GetName().IsEmpty());
}

TEST_F(PreferencePagesTest, EodhdFollowUpsDependOnWhatChanged) {
    struct Case {
        const char* name;
        std::function<void(PreferencePagesTest&, CjovBCGPPropertyPage&)> edit;
        int prompts, notifies, timeLogs;
    };
    const std::vector<Case> cases{
        {"exchange", [](auto& t, auto& page) { t.Choose(page, L"Cryptocurrencies", 1); }, 1, 0, 0},
        {"frequency", [](auto& t, auto& page) { t.Type(page, L"Update Frequency (minutes)", L"300"); }, 0, 1,
         0},
        {"time zone",
         [](auto& t, auto& page) { t.Type(page, L"Timezone of Historic update time", L"Local Time"); }, 1, 0,
         1},
        {"keep data", [](auto& t, auto& page) { t.Choose(page, L"Keep retrieved data for reuse", 0); }, 0, 0,
         0},
        {"day data",
         [](auto& t, auto& page) { t.Choose(page, L"Store 'Day Data' symbols and data on exit", 1); }, 0, 0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_ = Recorder();
        actions_ = recorder_.Actions();
        options_->SetDoubleOption(295, 46000.5);
        auto page = Open<CPreferencePageSourceEODHD>();
        page->OnApply();  // as shown: nothing changes
        ASSERT_EQ(recorder_.prompts + recorder_.notifies + recorder_.timeLogs, 0);
        c.edit(*this, *page);
        page->OnApply();
        EXPECT_EQ(recorder_.prompts, c.prompts);
        EXPECT_EQ(recorder_.notifies, c.notifies);
        EXPECT_EQ(recorder_.timeLogs, c.timeLogs);
        EXPECT_EQ(GetDoubleOption(295), c.timeLogs ? 0.0 : 46000.5);
        if (c.prompts) {
            EXPECT_TRUE(recorder_.lastOffer);
        }
    }
    EXPECT_EQ(options_->GetLongOption(10069), 1);
    EXPECT_EQ(ReadRaw(L"EODHD_EX_CC"), 1);
    EXPECT_EQ(options_->GetLongOption(254), 240);
    EXPECT_EQ(options_->GetLongOption(294), 1);
}

TEST_F(PreferencePagesTest, EodhdRepairsAFiveDigitUpdateTime) {
    StoreRawText(L"HISTUPDATETIME_EODHD", L"93000");
    Reload();
    auto page = Open<CPreferencePageSourceEODHD>();
    EXPECT_EQ(ItemOf(*page, L"Historic update time").FormatProperty(), CString(L"23:59:59"));
    page->OnApply();
    EXPECT_EQ(options_->GetStringOption(293), CString(L"235959"));
    EXPECT_EQ(ReadRawText(L"HISTUPDATETIME_EODHD"), CString(L"235959"));
    EXPECT_EQ(recorder_.timeLogs, 1);
    EXPECT_EQ(recorder_.prompts, 1);
}

TEST_F(PreferencePagesTest, EodhdChoicesMapTypedTextAndKeepAnUnlistedAlternativeSource) {
    StoreRaw(L"EODHD_DEFAULTADJTYPE", 1);
    StoreRawText(L"ALT0DATE_DATASOURCE_EODHD", L"GONESOURCE");
    Reload();
    auto page = Open<CPreferencePageSourceEODHD>();
    EXPECT_EQ(PropValueToText(ItemOf(*page, L"Default Adjustment").GetValue()), CString(L"Splits"));
    EXPECT_EQ(PropValueToText(ItemOf(*page, L"Alternative Day Source").GetValue()), CString(L"GONESOURCE"));
    Type(*page, L"Default Adjustment", L"None");
    page->OnApply();
    EXPECT_EQ(options_->GetLongOption(288), 2);
    Type(*page, L"Default Adjustment", L"Dividends");
    page->OnApply();
    EXPECT_EQ(options_->GetLongOption(288), 0);
    EXPECT_EQ(options_->GetStringOption(329), CString(L"GONESOURCE"));
}

TEST_F(PreferencePagesTest, TokensAreStoredEncipheredAndShownMasked) {
    auto eodhd = Open<CPreferencePageSourceEODHD>();
    auto fmp = Open<CPreferencePageSourceFMP>();
    Type(*eodhd, L"Token", L"eodhd-key-12");
    Type(*fmp, L"Token (API Key)", L"fmp-key-3456");
    EXPECT_EQ(ItemOf(*eodhd, L"Token").FormatProperty(), CString(L"************"));
    eodhd->OnApply();
    fmp->OnApply();
    EXPECT_EQ(options_->GetStringOption(260), CString(L"eodhd-key-12"));
    EXPECT_EQ(options_->GetStringOption(261), CString(L"fmp-key-3456"));
    for (const auto& [name, bytes] : SettingsSnapshot()) {
        const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()),
                                bytes.size() / sizeof(wchar_t));
        EXPECT_EQ(text.find(L"key-12"), std::wstring::npos) << name;
        EXPECT_EQ(text.find(L"key-3456"), std::wstring::npos) << name;
    }
    Type(*eodhd, L"Token", L"");
    eodhd->OnApply();
    EXPECT_EQ(options_->GetStringOption(260), CString());
}

TEST_F(PreferencePagesTest, FmpMapsPlansAndRaisesNoPromptForBidAsk) {
    StoreRaw(L"FMP_OPTIMIZESUBSCRIPTIONLEVEL", 2);
    Reload();
    auto page = Open<CPreferencePageSourceFMP>();
    EXPECT_EQ(PropValueToText(ItemOf(*page, L"Set Subscription For Optimized Processing").GetValue()),
              CString(L"Premium (750 requests / minute)"));
    page->OnApply();
    recorder_ = Recorder();
    Choose(*page, L"Request Bid / Ask Data", 1);
    page->OnApply();
    EXPECT_EQ(options_->GetLongOption(445), 1);
    EXPECT_EQ(recorder_.prompts, 0);

    Type(*page, L"Set Subscription For Optimized Processing", L"Ultimate (3000 requests / minute)");
    page->OnApply();
    EXPECT_EQ(options_->GetLongOption(348), 3);
    EXPECT_EQ(recorder_.prompts, 1);
    Type(*page, L"Set Subscription For Optimized Processing", L"Gold");
    page->OnApply();
    EXPECT_EQ(options_->GetLongOption(348), 1);

    Type(*page, L"Update Frequency (minutes)", L"300");
    Type(*page, L"Timezone of Historic update time", L"Local Time");
    options_->SetDoubleOption(346, 45000.0);
    recorder_ = Recorder();
    page->OnApply();
    EXPECT_EQ(options_->GetLongOption(313), 240);
    EXPECT_EQ(recorder_.notifies, 1);
    EXPECT_EQ(recorder_.timeLogs, 1);
    EXPECT_EQ(GetDoubleOption(346), 0.0);
    EXPECT_EQ(recorder_.prompts, 1);

    const auto before = SettingsSnapshot();
    page->OnApply();
    EXPECT_EQ(SettingsSnapshot(), before);
}

TEST_F(PreferencePagesTest, IntradayTimesRoundTripAndShowTheirDefaultForAMisshapenText) {
    StoreRawText(L"HINTRAMARKETSTARTTIME", L"930");
    StoreRawText(L"HINTRAMARKETENDTIME", L"1545");
    Reload();
    auto page = Open<CPreferencePageIntraDay>();
    constexpr const wchar_t* historic = L"Historic Intraday Preferences";
    EXPECT_EQ(ItemOf(*page, L"Market Hours Start time").FormatProperty(), CString(L"09:30"));
    EXPECT_EQ(ItemOf(*page, L"Market Hours End time").FormatProperty(), CString(L"15:45"));
    EXPECT_EQ(ItemIn(*page, historic, L"Time Reference").FormatProperty(), CString(L"00:00"));
    page->OnApply();
    EXPECT_EQ(ReadRawText(L"HINTRAMARKETSTARTTIME"), CString(L"0930"));
    EXPECT_EQ(ReadRawText(L"HINTRAMARKETENDTIME"), CString(L"1545"));
    EXPECT_EQ(recorder_.prompts, 0);

    // Market hours and the day's CSV are read as they are needed: no prompt.
    Type(*page, L"Market Hours End time", L"16:00");
    Choose(*page, L"Save Current Day CSV", 1);
    page->OnApply();
    EXPECT_EQ(ReadRawText(L"HINTRAMARKETENDTIME"), CString(L"1600"));
    EXPECT_EQ(ReadRaw(L"HINTRA_SAVERTCSV"), 1);
    EXPECT_EQ(recorder_.prompts, 0);

    ASSERT_TRUE(jov::ui::TakeTypedText(ItemIn(*page, historic, L"Time Reference"), L"9:30"));
    page->OnApply();
    EXPECT_EQ(ReadRawText(L"HINTRAREFERENCETIME"), CString(L"0930"));
    EXPECT_EQ(options_->GetStringOption(239), CString(L"0000"));
    EXPECT_EQ(recorder_.prompts, 1);
    EXPECT_TRUE(recorder_.lastOffer);

    Reload();
    auto again = Open<CPreferencePageIntraDay>();
    EXPECT_EQ(ItemIn(*again, historic, L"Time Reference").FormatProperty(), CString(L"09:30"));
    const auto before = SettingsSnapshot();
    again->OnApply();
    EXPECT_EQ(SettingsSnapshot(), before);
    EXPECT_EQ(recorder_.prompts, 1);
}

TEST_F(PreferencePagesTest, IntradayStartSettingsPromptOnceAndMapTheirChoices) {
    options_->SetLongOption(190, 1);
    auto page = Open<CPreferencePageIntraDay>();
    EXPECT_EQ(PropValueToInt(ItemOf(*page, L"No. of Records").GetValue()), 1000);
    Type(*page, L"No. of Records", L"50");
    EXPECT_FALSE(jov::ui::FitsDigitMask(ItemOf(*page, L"No. of Records").GetEditMask(), L"5000"));
    EXPECT_EQ(ItemOf(*page, L"Use Minutes or Seconds").FormatProperty(), CString(L"Seconds"));
    EXPECT_EQ(ItemOf(*page, L"Interval (seconds)").FormatProperty(), CString(L"0 seconds"));
    Type(*page, L"Interval (seconds)", L"15 seconds");
    Type(*page, L"Interval (minutes)", L"300");
    page->OnApply();
    EXPECT_EQ(ReadRaw(L"INTRARECORDS"), 100);
    EXPECT_EQ(PropValueToInt(ItemOf(*page, L"No. of Records").GetValue()), 100);
    EXPECT_EQ(ReadRaw(L"INTRAFREQUENCYSECONDS"), 15);
    EXPECT_EQ(ReadRaw(L"INTRAFREQUENCY"), 240);
    EXPECT_EQ(ReadRaw(L"INTRAMINORSEC"), 1);
    EXPECT_EQ(recorder_.prompts, 1);

    struct Case {
        const wchar_t* label;
        const wchar_t* text;
        const wchar_t* name;
        int expected;
    } cases[] = {
        {L"Interval (seconds)", L"20 seconds", L"INTRAFREQUENCYSECONDS", 0},
        {L"Interval (seconds)", L"30 seconds", L"INTRAFREQUENCYSECONDS", 30},
        {L"Use Minutes or Seconds", L"seconds", L"INTRAMINORSEC", 0},
        {L"Use Minutes or Seconds", L"Seconds", L"INTRAMINORSEC", 1},
    };
    for (const Case& c : cases) {
        Type(*page, c.label, c.text);
        page->OnApply();
        EXPECT_EQ(ReadRaw(c.name), c.expected) << CString(c.text).GetString();
    }
    EXPECT_EQ(recorder_.prompts, 5);
    page->OnApply();
    EXPECT_EQ(recorder_.prompts, 5);
}

TEST_F(PreferencePagesTest, YahooRecomputesTheScheduleAndPromptsOnlyForPriceHandling) {
    struct Case {
        const char* name;
        std::function<void(PreferencePagesTest&, CjovBCGPPropertyPage&)> edit;
        int prompts, timeLogs;
    };
    const std::vector<Case> cases{
        {"update time", [](auto& t, auto& page) { t.Type(page, L"Historic update time", L"06:30:00"); }, 0,
         1},
        {"time zone",
         [](auto& t, auto& page) { t.Type(page, L"Timezone of Historic update time", L"Local Time"); }, 0, 1},
        {"zero volume", [](auto& t, auto& page) { t.Choose(page, L"Ignore Dates with 0 volume", 1); }, 1, 1},
        {"historic source", [](auto& t, auto& page) { t.Choose(page, L"Enable as Historic Source", 0); }, 0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_ = Recorder();
        actions_ = recorder_.Actions();
        options_->SetDoubleOption(377, 46000.5);
        auto page = Open<CPreferencePageSourceYahoo>();
        page->OnApply();  // as shown: nothing changes
        ASSERT_EQ(recorder_.prompts + recorder_.timeLogs, 0);
        c.edit(*this, *page);
        page->OnApply();
        EXPECT_EQ(recorder_.prompts, c.prompts);
        EXPECT_EQ(recorder_.timeLogs, c.timeLogs);
        EXPECT_EQ(GetDoubleOption(377), 0.0);
        if (c.prompts) {
            EXPECT_TRUE(recorder_.lastOffer);
        }
    }
    EXPECT_EQ(ReadRawText(L"HISTUPDATETIME_YAHOO"), CString(L"063000"));
    EXPECT_EQ(options_->GetLongOption(376), 1);
    EXPECT_EQ(ReadRaw(L"YAHOOIGNOREZEROVOLUMEDATES"), 1);
    EXPECT_EQ(options_->GetLongOption(277), 0);

    StoreRawText(L"HISTUPDATETIME_YAHOO", L"0630");
    Reload();
    auto page = Open<CPreferencePageSourceYahoo>();
    EXPECT_EQ(ItemOf(*page, L"Historic update time").FormatProperty(), CString(L"23:59:59"));
    EXPECT_EQ(ItemOf(*page, L"Timezone of Historic update time").FormatProperty(), CString(L"Local Time"));
    EXPECT_EQ(page->GetPropList().FindItemByName(L"Update Frequency (minutes)"), nullptr);
    EXPECT_EQ(page->GetPropList().GetCommands(),
              (std::vector<CString>{L"<Open JOV Help>", L"<Goto Yahoo! Finance>"}));
}

TEST_F(PreferencePagesTest, TiingoTellsTheTokenToTheDirectoryAndTheFrequencyToTheStreams) {
    CTiingoTickerDirectory& directory = GetTiingoTickerDirectory();
    directory.TakeTokenChanged();
    auto page = Open<CPreferencePageSourceTiingo>();
    EXPECT_EQ(page->GetPropList().GetCommands(),
              (std::vector<CString>{L"<Open JOV Help>", L"<Goto Tiingo>"}));
    page->OnApply();
    EXPECT_FALSE(directory.TakeTokenChanged());

    Type(*page, L"Token", L"tiingo-secret-9");
    page->OnApply();
    EXPECT_TRUE(directory.TakeTokenChanged());
    EXPECT_EQ(recorder_.prompts + recorder_.notifies, 0);
    EXPECT_EQ(options_->GetStringOption(203), CString(L"tiingo-secret-9"));
    EXPECT_EQ(ReadRawText(L"TiingoToken").Find(L"tiingo-secret"), -1);
    EXPECT_EQ(ItemOf(*page, L"Token").FormatProperty(), CString(L"***************"));

    Type(*page, L"Update Frequency (minutes)", L"5");
    page->OnApply();
    EXPECT_EQ(ReadRaw(L"TIINGOUPDATEFREQUENCY"), 5);
    EXPECT_EQ(recorder_.notifies, 1);
    Type(*page, L"Update Frequency (minutes)", L"0");
    page->OnApply();
    EXPECT_EQ(ReadRaw(L"TIINGOUPDATEFREQUENCY"), 1);
    EXPECT_EQ(recorder_.notifies, 2);
    EXPECT_EQ(recorder_.prompts, 0);

    Choose(*page, L"Enable as Day Source", 0);
    page->OnApply();
    EXPECT_EQ(recorder_.prompts, 1);
    EXPECT_TRUE(recorder_.lastOffer);
    EXPECT_EQ(ReadRaw(L"ENABLEDAYSOURCE_TIINGO"), 0);
    page->OnApply();
    EXPECT_EQ(recorder_.prompts, 1);
    EXPECT_EQ(recorder_.notifies, 2);
    EXPECT_FALSE(directory.TakeTokenChanged());
}

TEST_F(PreferencePagesTest, BarChartInATestSheetMarksARecalculationForANewAdjustment) {
    CTiingoTickerDirectory& directory = GetTiingoTickerDirectory();
    directory.TakeTokenChanged();
    options_->SetLongOption(34, 0);
    auto page = Open<CPreferencePageSourceBarChart>();
    EXPECT_EQ(GroupNames(*page), (std::vector<CString>{L"Account Information", L"Historic Preferences"}));
    page->OnApply();
    EXPECT_EQ(options_->GetLongOption(34), 0);
    Choose(*page, L"Historic Data Adjusted For Splits and Dividends", 1);
    page->OnApply();
    EXPECT_EQ(options_->GetLongOption(206), 1);
    EXPECT_EQ(options_->GetLongOption(34), 1);
    EXPECT_FALSE(directory.TakeTokenChanged());
    Type(*page, L"Token", L"bar-token");
    page->OnApply();
    EXPECT_TRUE(directory.TakeTokenChanged());
    EXPECT_EQ(recorder_.prompts + recorder_.notifies, 0);
}

TEST_F(PreferencePagesTest, IqfeedBackfillTimesSnapToTheSessionEdges) {
    StoreRawText(L"IQFEEDBACKFILLSTART", L"0930");
    Reload();
    options_->SetDoubleOption(146, 46000.5);
    auto page = Open<CPreferencePageSourceIQFeed>();
    EXPECT_EQ(ItemOf(*page, L"Start time").FormatProperty(), CString(L"09:30"));
    page->OnApply();  // the misshapen text is written in full: a change
    EXPECT_EQ(ReadRawText(L"IQFEEDBACKFILLSTART"), CString(L"093000"));
    EXPECT_EQ(GetDoubleOption(146), 0.0);
    EXPECT_EQ(recorder_.timeLogs, 1);

    struct Case {
        const wchar_t* label;
        const wchar_t* typed;
        std::int32_t option;
        const wchar_t* stored;
    } cases[] = {
        {L"Start time", L"9:29", 109, L"093000"},
        {L"Start time", L"9:28", 109, L"092800"},
        {L"End time", L"15:58", 110, L"155800"},
        {L"End time", L"15:59", 110, L"160000"},
    };
    for (const Case& c : cases) {
        Type(*page, c.label, c.typed);
        page->OnApply();
        EXPECT_EQ(options_->GetStringOption(c.option), CString(c.stored)) << CString(c.typed).GetString();
    }
    EXPECT_EQ(recorder_.prompts, 0);
}

TEST_F(PreferencePagesTest, IqfeedPromptsOnlyForTheIntradayDaysAndLinksBothSites) {
    auto page = Open<CPreferencePageSourceIQFeed>();
    EXPECT_EQ(GroupNames(*page),
              (std::vector<CString>{L"IQFeed Preference Settings", L"Data Storage Settings",
                                    L"Historic Intraday Settings",
                                    L"Intraday Backfill Settings (old formulae / pre historic intraday)"}));
    page->OnApply();
    recorder_ = Recorder();
    Choose(*page, L"Ignore Pre-market Data", 1);
    Choose(*page, L"Ignore Afterhours Data", 1);
    page->OnApply();
    EXPECT_EQ(options_->GetLongOption(192), 1);
    EXPECT_EQ(options_->GetLongOption(191), 1);
    EXPECT_EQ(recorder_.prompts + recorder_.timeLogs, 0);

    Type(*page, L"Maximum No. of Days", L"60");
    page->OnApply();
    page->OnApply();
    EXPECT_EQ(ReadRaw(L"HINTRA_IQFEED_DAYS"), 60);
    EXPECT_EQ(recorder_.prompts, 1);
    EXPECT_TRUE(recorder_.lastOffer);
    EXPECT_EQ(recorder_.timeLogs, 0);

    EXPECT_EQ(page->GetPropList().GetCommands(),
              (std::vector<CString>{L"<Open JOV Help>", L"<Goto IQFeed>", L"<More on IQFeed>"}));
    std::vector<CString> opened;
    PreferenceActions actions = recorder_.Actions();
    actions.openUrl = [&](const CString& address) { opened.push_back(address); };
    CPreferencePageSourceIQFeed linked(*options_, actions);
    linked.OnInitDialog();
    linked.OnCommandClicked(1);
    linked.OnCommandClicked(2);
    linked.OnCommandClicked(3);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], options_->GetStringOption(990));
    EXPECT_EQ(opened[1], options_->GetStringOption(991));
    EXPECT_NE(opened[0], opened[1]);
}

TEST_F(PreferencePagesTest, IbHoldsItsLimitsAndRecomputesOnlyForTheSchedule) {
    StoreRawText(L"HISTUPDATETIME_IB", L"2359");
    Reload();
    options_->SetDoubleOption(147, 46000.5);
    auto page = Open<CPreferencePageSourceIB>();
    EXPECT_EQ(ItemOf(*page, L"Historic update time").FormatProperty(), CString(L"23:59:59"));
    EXPECT_FALSE(ItemOf(*page, L"Port").HasSpin());
    EXPECT_FALSE(jov::ui::FitsDigitMask(ItemOf(*page, L"Port").GetEditMask(), L"10000"));
    EXPECT_EQ(page->GetPropList().GetCommands(),
              (std::vector<CString>{L"<Open JOV Help>", L"<Goto InteractiveBrokers>",
                                    L"<More on InteractiveBrokers>"}));
    page->OnApply();  // the misshapen time is written in full: a change
    EXPECT_EQ(ReadRawText(L"HISTUPDATETIME_IB"), CString(L"235959"));
    EXPECT_EQ(recorder_.timeLogs, 1);
    EXPECT_EQ(GetDoubleOption(147), 0.0);

    options_->SetDoubleOption(147, 46000.5);
    Type(*page, L"Maximum No. of Years for Historic Requests", L"45");
    Type(*page, L"Maximum No. of Days", L"45");
    Type(*page, L"File Path", L"/tmp/ib-history");
    Choose(*page, L"Keep retrieved data for reuse", 0);
    page->OnApply();
    EXPECT_EQ(ReadRaw(L"HISTORIC_IB_YEARS"), 30);
    EXPECT_EQ(PropValueToInt(ItemOf(*page, L"Maximum No. of Years for Historic Requests").GetValue()), 30);
    EXPECT_EQ(ReadRaw(L"HINTRA_IB_DAYS"), 45);
    EXPECT_EQ(options_->GetStringOption(306), CString(L"/tmp/ib-history/"));
    EXPECT_EQ(options_->GetLongOption(338), 0);
    EXPECT_EQ(recorder_.timeLogs, 1);
    EXPECT_EQ(GetDoubleOption(147), 46000.5);

    Type(*page, L"Maximum No. of Years for Historic Requests", L"0");
    Type(*page, L"Port", L"4001");
    Type(*page, L"Timezone of Historic update time", L"Local Time");
    page->OnApply();
    EXPECT_EQ(ReadRaw(L"HISTORIC_IB_YEARS"), 1);
    EXPECT_EQ(ReadRaw(L"IBPORT"), 4001);
    EXPECT_EQ(options_->GetLongOption(145), 1);
    EXPECT_EQ(recorder_.timeLogs, 2);
    EXPECT_EQ(GetDoubleOption(147), 0.0);
    EXPECT_EQ(recorder_.prompts, 0);

    // A port of 0 is the workstation's default at the next start.
    Type(*page, L"Port", L"0");
    page->OnApply();
    Reload();
    EXPECT_EQ(options_->GetLongOption(129), 7496);
}

TEST(ClampIntPropertyTest, HoldsTheItemInsideTheRange) {
    struct Case {
        std::int32_t value;
        int min, max, expected;
    } cases[] = {{123456, 0, 99999, 99999}, {-5, 0, 99999, 0}, {50, 0, 99999, 50}, {5, 10, 3, 3}};
    for (const Case& c : cases) {
        CBCGPProp item(L"n", PropValue(c.value), L"");
        EXPECT_EQ(ClampIntProperty(item, c.min, c.max), c.expected) << c.value;
        EXPECT_EQ(PropValueToInt(item.GetValue()), c.expected) << c.value;
    }
}

TEST_F(PreferencePagesTest, HistoricFormulaeShowsItsTableUnderTheNote) {
    auto page = Open<CPreferencePageHistoricFormulae>();
    const auto& groups = page->GetPropList().GetGroups();
    ASSERT_EQ(groups.size(), 30u);
    EXPECT_EQ(groups.front()->GetName(), CString(CPreferencePageHistoricFormulae::kNoteGroup));
    EXPECT_TRUE(groups.front()->GetSubItems().empty());
    EXPECT_EQ(groups[1]->GetName(), CString(L"EMA / SMA"));
    EXPECT_EQ(groups.back()->GetName(), CString(L"Finite Volume Elements"));
    EXPECT_EQ(page->GetPropList().GetCommands(), (std::vector<CString>{L"<Open JOV Help>"}));

    size_t shown = 0;
    for (size_t g = 1; g < groups.size(); ++g) shown += groups[g]->GetSubItems().size();
    ASSERT_EQ(shown, 66u);
    ASSERT_EQ(CPreferencePageHistoricFormulae::Items().size(), 66u);
    for (const auto& row : CPreferencePageHistoricFormulae::Items()) {
        const CBCGPProp& item = ItemIn(*page, row.group, row.label);
        EXPECT_EQ(item.GetDescription(), CString(row.description)) << row.option;
        if (row.choices) {
            EXPECT_FALSE(item.IsAllowEdit()) << row.option;
            EXPECT_EQ(item.GetOptions(), *row.choices) << row.option;
        } else {
            EXPECT_EQ(PropValueToInt(item.GetValue()), options_->GetLongOption(row.option)) << row.option;
            EXPECT_TRUE(item.HasSpin()) << row.option;
            EXPECT_EQ(item.GetSpinMin(), row.min) << row.option;
            EXPECT_EQ(item.GetSpinMax(), row.max) << row.option;
        }
    }
    // Defaults as a fresh store holds them.
    EXPECT_EQ(ItemIn(*page, L"Connors RSI / Streak, % Rank", L"Percent Rank Using").FormatProperty(),
              CString(L"Rate of Return (%Change)"));
    EXPECT_EQ(ItemIn(*page, L"DMI / ADX", L"Calculation Method (jovh)").FormatProperty(),
              CString(L"Weighted Ave."));
    EXPECT_EQ(PropValueToInt(ItemIn(*page, L"Historic Volatility", L"Scale Factor").GetValue()), 252);
    // "Maximum Step" takes two typed digits while its spin and clamp reach 999.
    const CBCGPProp& step = ItemIn(*page, L"Parabolic SAR", L"Maximum Step");
    EXPECT_TRUE(jov::ui::FitsDigitMask(step.GetEditMask(), L"20"));
    EXPECT_FALSE(jov::ui::FitsDigitMask(step.GetEditMask(), L"200"));
    EXPECT_EQ(step.GetSpinMax(), 999);
}

TEST_F(PreferencePagesTest, HistoricFormulaeMarksARecalculationOnlyWhenSomethingChanged) {
    options_->SetLongOption(CPreferencePageHistoricFormulae::kForceRecalcOption, 0);
    auto page = Open<CPreferencePageHistoricFormulae>();
    const auto untouched = SettingsSnapshot();
    page->OnApply();
    EXPECT_EQ(SettingsSnapshot(), untouched);
    EXPECT_EQ(options_->GetLongOption(CPreferencePageHistoricFormulae::kForceRecalcOption), 0);

    Type(*page, L"SMAx", L"45");
    Type(*page, L"Calculation Method (jovh)", L"EMAs");
    Type(*page, L"Percent Rank Using", L"Volume");
    page->OnApply();
    EXPECT_EQ(options_->GetLongOption(37), 45);
    EXPECT_EQ(ReadRaw(L"HQADXMETHOD"), 2);
    EXPECT_EQ(ReadRaw(L"CALC_PERCENTRANK_TYPE"), 20);
    EXPECT_EQ(options_->GetLongOption(CPreferencePageHistoricFormulae::kForceRecalcOption), 1);
    EXPECT_EQ(recorder_.prompts + recorder_.notifies, 0);

    // The history subsystem clears the mark at its start; an Apply with nothing new leaves it so.
    options_->SetLongOption(CPreferencePageHistoricFormulae::kForceRecalcOption, 0);
    page->OnApply();
    EXPECT_EQ(options_->GetLongOption(CPreferencePageHistoricFormulae::kForceRecalcOption), 0);

    Type(*page, L"Calculation Method (jovh)", L"Weighted Ave.");
    page->OnApply();
    EXPECT_EQ(ReadRaw(L"HQADXMETHOD"), 1);
    EXPECT_EQ(options_->GetLongOption(CPreferencePageHistoricFormulae::kForceRecalcOption), 1);

    Reload();
    auto again = Open<CPreferencePageHistoricFormulae>();
    EXPECT_EQ(PropValueToInt(ItemOf(*again, L"SMAx").GetValue()), 45);
    EXPECT_EQ(ItemIn(*again, L"Connors RSI / Streak, % Rank", L"Percent Rank Using").FormatProperty(),
              CString(L"Volume"));
}

TEST_F(PreferencePagesTest, HistoricFormulaeHoldsEveryNumberToItsRange) {
    StoreRaw(L"CALC_SMAX", 0);
    StoreRaw(L"CALC_EMA12", 1200);
    StoreRaw(L"CALC_HISTORICVOLATILITYSCALEFACTOR", 0);
    StoreRaw(L"CALC_BOLLINGERY", 9999);
    Reload();
    auto page = Open<CPreferencePageHistoricFormulae>();
    // Shown as loaded; held to the range only on Apply.
    EXPECT_EQ(PropValueToInt(ItemOf(*page, L"SMAx").GetValue()), 0);
    EXPECT_EQ(PropValueToInt(ItemOf(*page, L"EMA12").GetValue()), 1200);
    Type(*page, L"Finite Volume Elements Multiplier", L"50");
    Type(*page, L"Acceleration Factor", L"0");
    options_->SetLongOption(CPreferencePageHistoricFormulae::kForceRecalcOption, 0);
    page->OnApply();
    struct Case {
        const wchar_t* group;
        const wchar_t* label;
        const wchar_t* name;
        int expected;
    } cases[] = {
        {L"EMA / SMA", L"SMAx", L"CALC_SMAX", 1},
        {L"EMA / SMA", L"EMA12", L"CALC_EMA12", 999},
        {L"Historic Volatility", L"Scale Factor", L"CALC_HISTORICVOLATILITYSCALEFACTOR", 0},
        {L"Bollinger Bands", L"StdDev Multiplier", L"CALC_BOLLINGERY", 9999},
        {L"Finite Volume Elements", L"Finite Volume Elements Multiplier", L"CALC_FVE_MULTIPLIER", 10},
        {L"Parabolic SAR", L"Acceleration Factor", L"CALC_PSAR_ACCELERATION", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadRaw(c.name), c.expected) << CString(c.label).GetString();
        EXPECT_EQ(PropValueToInt(ItemIn(*page, c.group, c.label).GetValue()), c.expected)
            << CString(c.label).GetString();
    }
    EXPECT_EQ(options_->GetLongOption(CPreferencePageHistoricFormulae::kForceRecalcOption), 1);
}

// The labels of a group's items, in list order.
std::vector<CString> LabelsIn(CjovBCGPPropertyPage& page, const wchar_t* group) {
    std::vector<CString> labels;
    for (const auto& heading : page.GetPropList().GetGroups())
        if (heading->GetName() == group)
            for (const auto& item : heading->GetSubItems()) labels.push_back(item->GetName());
    return labels;
}

// True when no value of the settings key holds the text in clear.
bool NoSettingHolds(const std::wstring& secret) {
    for (const auto& [name, bytes] : SettingsSnapshot()) {
        const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()),
                                bytes.size() / sizeof(wchar_t));
        if (text.find(secret) != std::wstring::npos) return false;
    }
    return true;
}

TEST_F(PreferencePagesTest, FoldersAreStoredWithTheirFinalSeparator) {
    struct Case {
        std::function<std::unique_ptr<CjovBCGPPropertyPage>()> open;
        const wchar_t* group;
        const wchar_t* label;
        std::int32_t option;
        const wchar_t* name;
    };
    const std::vector<Case> cases{
        {[this] { return Open<CPreferencePageSourceAAII>(); }, L"Main Database Path", L"Main Database Path",
         49, L"FILEPATHAAII"},
        {[this] { return Open<CPreferencePageSourceAAII>(); }, L"Other Database Paths",
         L"Alternate Database 4", 66, L"FILEPATHAAII4"},
        {[this] { return Open<CPreferencePageSourceStockWatch>(); }, L"Settings for Market Day Downloads",
         L"File Path", 89, L"FILEPATHSTOCKWATCH"},
        {[this] { return Open<CPreferencePageSourcePolygon>(); }, L"Preferences", L"File Path", 400,
         L"FILEPATHETRADE"},
    };
    const CString folder = CString((jov::DataFolder() / "chosen").wstring().c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.name).GetString());
        auto page = c.open();
        ASSERT_TRUE(jov::ui::TakeTypedText(ItemIn(*page, c.group, c.label), folder));
        page->OnApply();
        EXPECT_EQ(ReadRawText(c.name), folder + L"/");
        Reload();
        EXPECT_EQ(ItemIn(*c.open(), c.group, c.label).FormatProperty(), folder + L"/");
    }
}

TEST_F(PreferencePagesTest, AaiiShowsOneDefaultFolderForAllFiveAndStoresAnEmptiedOneEmpty) {
    auto page = Open<CPreferencePageSourceAAII>();
    EXPECT_EQ(GroupNames(*page), (std::vector<CString>{L"Main Database Path", L"Other Database Paths"}));
    EXPECT_EQ(LabelsIn(*page, L"Other Database Paths"),
              (std::vector<CString>{L"Alternate Database 1", L"Alternate Database 2", L"Alternate Database 3",
                                    L"Alternate Database 4"}));
    EXPECT_EQ(page->GetPropList().GetCommands(),
              (std::vector<CString>{L"<Open JOV Help>", L"<Goto AAII Homepage>",
                                    L"<More on AAII Stock Investor Pro>"}));
    std::vector<CString> opened;
    actions_.openUrl = [&](const CString& address) { opened.push_back(address); };
    for (int command : {1, 2, 3}) EXPECT_EQ(page->OnCommandClicked(command), 0);
    EXPECT_EQ(opened,
              (std::vector<CString>{L"https://www.aaii.com/", L"https://www.aaii.com/stock-investor-pro"}));
    actions_.openUrl = nullptr;
    const CString main = ItemIn(*page, L"Main Database Path", L"Main Database Path").FormatProperty();
    EXPECT_NE(main.Find(L"stock investor"), -1);
    for (const wchar_t* label :
         {L"Alternate Database 1", L"Alternate Database 2", L"Alternate Database 3", L"Alternate Database 4"})
        EXPECT_EQ(ItemOf(*page, label).FormatProperty(), main) << CString(label).GetString();

    Type(*page, L"Alternate Database 2", L"");
    page->OnApply();
    EXPECT_EQ(ReadRawText(L"FILEPATHAAII2"), CString());
    EXPECT_EQ(options_->GetStringOption(65), main);
    Reload();
    EXPECT_EQ(ItemOf(*Open<CPreferencePageSourceAAII>(), L"Alternate Database 2").FormatProperty(),
              CString());
    EXPECT_EQ(recorder_.prompts + recorder_.notifies + recorder_.timeLogs, 0);
}

TEST_F(PreferencePagesTest, AccountNamesAreTrimmedPasswordsKeptAsTypedAndNoneStoredInClear) {
    auto finDynamics = Open<CPreferencePageSourceFinDynamics>();
    auto stockWatch = Open<CPreferencePageSourceStockWatch>();
    EXPECT_EQ(finDynamics->GetPropList().GetCommands(),
              (std::vector<CString>{L"<Open JOV Help>", L"<Goto FinDynamics>"}));
    EXPECT_EQ(stockWatch->GetPropList().GetCommands(),
              (std::vector<CString>{L"<Open JOV Help>", L"<Goto Stockwatch>"}));
    Type(*finDynamics, L"Username", L"  fd-user-77 ");
    Type(*finDynamics, L"Password", L" fd pass-88 ");
    Type(*stockWatch, L"Login ID", L"\tsw-user-55  ");
    Type(*stockWatch, L"Password", L" sw pass-66 ");
    EXPECT_EQ(ItemOf(*finDynamics, L"Password").FormatProperty(), CString(L"************"));
    EXPECT_EQ(ItemOf(*stockWatch, L"Password").FormatProperty(), CString(L"************"));
    finDynamics->OnApply();
    stockWatch->OnApply();
    EXPECT_EQ(recorder_.prompts + recorder_.notifies, 0);

    struct Case {
        std::int32_t option;
        const wchar_t* name;
        const wchar_t* stored;
    } cases[] = {
        {183, L"FINDYNAMICS1", L"fd-user-77"},
        {184, L"FINDYNAMICS2", L" fd pass-88 "},
        {103, L"Stockwatch1", L"sw-user-55"},
        {104, L"Stockwatch2", L" sw pass-66 "},
    };
    Reload();
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.name).GetString());
        EXPECT_EQ(options_->GetStringOption(c.option), CString(c.stored));
        EXPECT_FALSE(ReadRawText(c.name).IsEmpty());
        EXPECT_TRUE(NoSettingHolds(CString(c.stored).Trim().GetString()));
    }
    auto reopened = Open<CPreferencePageSourceFinDynamics>();
    EXPECT_EQ(PropValueToText(ItemOf(*reopened, L"Username").GetValue()), CString(L"fd-user-77"));
    EXPECT_EQ(PropValueToText(ItemOf(*reopened, L"Password").GetValue()), CString(L" fd pass-88 "));

    Type(*reopened, L"Password", L"");
    reopened->OnApply();
    EXPECT_EQ(ReadRawText(L"FINDYNAMICS2"), CString());
    Reload();
    EXPECT_EQ(PropValueToText(ItemOf(*Open<CPreferencePageSourceFinDynamics>(), L"Password").GetValue()),
              CString());
}

TEST_F(PreferencePagesTest, StockWatchHoldsItsMarketDaysAndSwitchesExchangesWithoutAPrompt) {
    auto page = Open<CPreferencePageSourceStockWatch>();
    constexpr const wchar_t* exchanges = L"Choose Exchanges for Market Day Updates";
    EXPECT_EQ(GroupNames(*page), (std::vector<CString>{L"Account Information",
                                                       L"Settings for Market Day Downloads", exchanges}));
    EXPECT_EQ(LabelsIn(*page, exchanges),
              (std::vector<CString>{L"CBOE Indexes", L"CSE (Ca)", L"Candeal (Ca)", L"NEO (Ca)",
                                    L"CA Mutual Funds (Ca)", L"PBOT (Philadelphia) Indexes", L"Indexes",
                                    L"Montreal (Ca)", L"OPRA", L"Nasdaq", L"s&p indexes", L"TSX (Ca)",
                                    L"TSX-V (Ca)", L"Amex", L"NYSE"}));
    struct Case {
        const wchar_t* typed;
        int stored;
    } days[] = {{L"150", 100}, {L"0", 0}, {L"42", 42}, {L"100", 100}};
    for (const Case& c : days) {
        Type(*page, L"Market Days", c.typed);
        page->OnApply();
        EXPECT_EQ(ReadRaw(L"STOCKWATCHMARKETDAYS"), c.stored) << CString(c.typed).GetString();
        EXPECT_EQ(PropValueToInt(ItemOf(*page, L"Market Days").GetValue()), c.stored);
    }

    Choose(*page, L"NYSE", 1);
    page->OnApply();
    EXPECT_EQ(ReadRaw(L"STOCKWATCH_USEEXCHANGE_Z"), 1);
    EXPECT_EQ(options_->GetLongOption(102), 1);
    EXPECT_EQ(ReadRaw(L"STOCKWATCH_USEEXCHANGE_X"), -1);  // the others untouched
    EXPECT_EQ(recorder_.prompts + recorder_.notifies + recorder_.timeLogs, 0);
    const auto before = SettingsSnapshot();
    page->OnApply();
    EXPECT_EQ(SettingsSnapshot(), before);
}

TEST_F(PreferencePagesTest, Jov2InATestSheetHoldsItsFrequencyAndAsksARestartOnlyForTheDaySource) {
    auto page = Open<CPreferencePageSourceJOV2>();
    EXPECT_EQ(GroupNames(*page),
              (std::vector<CString>{L"Update Settings", L"Day Data Preferences", L"Data Storage Settings"}));
    EXPECT_EQ(LabelsIn(*page, L"Update Settings"),
              (std::vector<CString>{L"Enable as Day Source", L"Update Frequency (minutes)"}));
    EXPECT_EQ(page->GetPropList().GetCommands(),
              (std::vector<CString>{L"<Open JOV Help>", L"<Data provided by IEX Cloud>"}));
    const auto untouched = SettingsSnapshot();
    page->OnApply();
    EXPECT_EQ(SettingsSnapshot(), untouched);

    Type(*page, L"Update Frequency (minutes)", L"0");
    page->OnApply();
    EXPECT_EQ(ReadRaw(L"JOV2UPDATEFREQUENCY"), 1);
    EXPECT_EQ(PropValueToInt(ItemOf(*page, L"Update Frequency (minutes)").GetValue()), 1);
    EXPECT_EQ(recorder_.notifies, 1);
    EXPECT_EQ(recorder_.prompts, 0);

    Choose(*page, L"Include Regular Trading Hours Data Only", 0);
    page->OnApply();
    EXPECT_EQ(ReadRaw(L"JOV2RTHONLY"), 0);
    EXPECT_EQ(recorder_.prompts + recorder_.notifies, 1);

    // The prompt comes before the other values are written.
    std::vector<int> atPrompt;
    actions_.promptRestart = [&](bool offer) {
        EXPECT_TRUE(offer);
        atPrompt = {ReadRaw(L"ENABLEDAYSOURCE_JOV2"), ReadRaw(L"JOV2RTHONLY"), ReadRaw(L"STOREDAYDATA_JOV2"),
                    ReadRaw(L"JOV2UPDATEFREQUENCY")};
    };
    Choose(*page, L"Enable as Day Source", 0);
    Choose(*page, L"Include Regular Trading Hours Data Only", 1);
    Choose(*page, L"Store 'Day Data' symbols and data on exit", 1);
    Type(*page, L"Update Frequency (minutes)", L"30");
    page->OnApply();
    EXPECT_EQ(atPrompt, (std::vector<int>{0, 0, -1, 1}));
    EXPECT_EQ((std::vector<int>{ReadRaw(L"JOV2RTHONLY"), ReadRaw(L"STOREDAYDATA_JOV2"),
                                ReadRaw(L"JOV2UPDATEFREQUENCY")}),
              (std::vector<int>{1, 1, 30}));
    EXPECT_EQ(recorder_.notifies, 2);
}

TEST_F(PreferencePagesTest, PolygonInATestSheetAsksARestartForAnyChangeAndTrimsItsToken) {
    struct Case {
        const char* name;
        std::function<void(PreferencePagesTest&, CjovBCGPPropertyPage&)> edit;
        int prompts;
    };
    const std::vector<Case> cases{
        {"nothing", [](auto&, auto&) {}, 0},
        {"folder", [](auto& t, auto& page) { t.Type(page, L"File Path", L"/tmp/polygon"); }, 1},
        {"token", [](auto& t, auto& page) { t.Type(page, L"Token", L"  poly-tok-31 "); }, 1},
        {"historic source", [](auto& t, auto& page) { t.Choose(page, L"Enable as Historic Source", 0); }, 1},
        {"day source", [](auto& t, auto& page) { t.Choose(page, L"Enable as Day Source", 0); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_ = Recorder();
        actions_ = recorder_.Actions();
        auto page = Open<CPreferencePageSourcePolygon>();
        c.edit(*this, *page);
        page->OnApply();
        EXPECT_EQ(recorder_.prompts, c.prompts);
        EXPECT_EQ(recorder_.lastOffer, c.prompts > 0);
        EXPECT_EQ(recorder_.notifies, 0);
    }
    EXPECT_EQ(options_->GetStringOption(399), CString(L"poly-tok-31"));
    EXPECT_TRUE(NoSettingHolds(L"poly-tok-31"));
    EXPECT_EQ(ReadRaw(L"ENABLEDAYSOURCE_POLYGON"), 0);
    EXPECT_EQ(ReadRaw(L"ENABLEHISTORICSOURCE_POLYGON"), 0);
    auto page = Open<CPreferencePageSourcePolygon>();
    EXPECT_EQ(ItemOf(*page, L"Token").FormatProperty(), CString(L"***********"));
    EXPECT_EQ(GroupNames(*page),
              (std::vector<CString>{L"Account Information", L"Update Settings", L"Preferences"}));
    EXPECT_EQ(page->GetPropList().GetCommands(),
              (std::vector<CString>{L"<Open JOV Help>", L"<Goto Polygon>"}));
}

TEST_F(PreferencePagesTest, CoinMarketCapWakesItsThreadOncePerNewTokenAndTriesItAfresh) {
    options_->SetStringOption(249, L"old-cmc-token");
    options_->SetCoinMarketCapKeyState(2);  // the service refused it
    auto page = Open<CPreferencePageSourceCoinmarketcap>();
    EXPECT_EQ(GroupNames(*page),
              (std::vector<CString>{L"General", L"Account Information", L"Data Storage Settings"}));
    EXPECT_EQ(page->GetPropList().GetCommands(),
              (std::vector<CString>{L"<Open JOV Help>", L"<Goto CoinMarketCap>"}));
    page->OnApply();
    EXPECT_TRUE(recorder_.wakes.empty());
    EXPECT_EQ(options_->GetCoinMarketCapKeyState(), 2);

    // A new token with further changes: one wake of CoinMarketCap's thread, the token tried anew.
    Type(*page, L"Token", L" new-cmc-token ");
    Choose(*page, L"Store 'Day Data' symbols and data on exit", 1);
    page->OnApply();
    EXPECT_EQ(recorder_.wakes, std::vector<int>{2});
    EXPECT_EQ(options_->GetCoinMarketCapKeyState(), 1);
    EXPECT_EQ(options_->GetStringOption(249), CString(L"new-cmc-token"));
    EXPECT_EQ(ReadRawText(L"CMCToken").Find(L"cmc-token"), -1);
    EXPECT_EQ(ReadRaw(L"STOREDAYDATA_COINMARKETCAP"), 1);
    page->OnApply();
    EXPECT_EQ(recorder_.wakes.size(), 1u);

    // An emptied token leaves "no token": no request goes out without one.
    Type(*page, L"Token", L"");
    page->OnApply();
    EXPECT_EQ(options_->GetCoinMarketCapKeyState(), 0);
    EXPECT_EQ(recorder_.prompts + recorder_.notifies, 0);
}

TEST_F(PreferencePagesTest, CoinMarketCapHoldsItsIntervalToEightHoursAndNeverPrompts) {
    auto page = Open<CPreferencePageSourceCoinmarketcap>();
    EXPECT_EQ(PropValueToInt(ItemOf(*page, L"Update Frequency (minutes)").GetValue()), 30);
    struct Case {
        const wchar_t* typed;
        int stored;
        int notifies;
    } cases[] = {{L"999", 480, 1}, {L"480", 480, 1}, {L"0", 1, 2}, {L"250", 250, 3}};
    for (const Case& c : cases) {
        Type(*page, L"Update Frequency (minutes)", c.typed);
        page->OnApply();
        EXPECT_EQ(ReadRaw(L"CMCUPDATEFREQUENCY"), c.stored) << CString(c.typed).GetString();
        EXPECT_EQ(recorder_.notifies, c.notifies) << CString(c.typed).GetString();
    }
    Choose(*page, L"Enable as Day Source", 0);
    page->OnApply();
    EXPECT_EQ(options_->GetLongOption(221), 0);
    EXPECT_EQ(recorder_.prompts, 0);
    EXPECT_TRUE(recorder_.wakes.empty());
}

// The day-quote thread as the global document reaches it: records the wakes.
struct WakeRecordingWorker : IDayQuoteWorker {
    CWinThread* GetWinThread() override { return nullptr; }
    void SetNotifyWindow(HWND) override {}
    void RequestStop() override {}
    void HandleRequest(CRequestArray&) override {}
    void WakeStreamThreads(int sourceId) override { woken.push_back(sourceId); }
    std::vector<int> woken;
};

TEST_F(PreferencePagesTest, TheEnginesWakeReachesTheDayQuoteThreadAndNothingWithoutIt) {
    const PreferenceActions engine = PreferenceActions::Engine(*options_);
    auto page = std::make_unique<CPreferencePageSourceCoinmarketcap>(*options_, engine);
    page->OnInitDialog();
    // No document, then a document without a day-quote thread: the token is stored and present,
    // nothing is woken and nothing fails.
    Type(*page, L"Token", L"cmc-engine-token");
    page->OnApply();
    EXPECT_EQ(options_->GetCoinMarketCapKeyState(), 1);
    CGlobalDoc doc;
    WakeRecordingWorker worker;
    options_->SetGlobalDoc(&doc);
    options_->SetCoinMarketCapKeyState(2);
    Type(*page, L"Token", L"cmc-engine-token2");
    page->OnApply();
    EXPECT_EQ(options_->GetCoinMarketCapKeyState(), 1);

    doc.m_pDayQuote = &worker;
    Type(*page, L"Token", L"cmc-engine-token3");
    page->OnApply();
    page->OnApply();
    EXPECT_EQ(worker.woken, std::vector<int>{2});
    options_->SetGlobalDoc(nullptr);
}

TEST_F(PreferencePagesTest, ProphetXKeepsItsAccountEncipheredAndWritesOnlyChanges) {
    auto page = Open<CPreferencePageSourceProphetX>();
    EXPECT_EQ(GroupNames(*page), std::vector<CString>{L"Account Information"});
    EXPECT_EQ(page->GetPropList().GetCommands(), std::vector<CString>{L"<Open JOV Help>"});
    Type(*page, L"Login ID", L"px-user");
    Type(*page, L"Password", L"px-secret 1");
    page->OnApply();
    EXPECT_EQ(options_->GetStringOption(134), CString(L"px-user"));
    EXPECT_EQ(options_->GetStringOption(135), CString(L"px-secret 1"));
    EXPECT_EQ(ItemOf(*page, L"Password").FormatProperty(), CString(L"***********"));
    const auto written = SettingsSnapshot();
    for (const wchar_t* name : {L"ProphetX1", L"ProphetX2"}) {
        const CString raw = ReadRawText(name);
        EXPECT_EQ(raw.Find(L"px-"), -1) << CString(name).GetString();
        EXPECT_FALSE(raw.IsEmpty());
    }
    page->OnApply();
    EXPECT_EQ(SettingsSnapshot(), written);
    EXPECT_EQ(recorder_.prompts + recorder_.notifies + recorder_.timeLogs, 0);
}

class NorgatePageTest : public PreferencePagesTest {
  protected:
    // Marks every Norgate database as refreshed.
    void MarkRefreshed() {
        for (std::int32_t option = 382; option <= 395; ++option) options_->SetDoubleOption(option, 46000.25);
    }
    int RefreshedCount() const {
        int count = 0;
        for (std::int32_t option = 382; option <= 395; ++option)
            count += options_->GetDoubleOption(option) != 0.0;
        return count;
    }
};

TEST_F(NorgatePageTest, ShowsItsGroupsAndAppliesNothingUnchanged) {
    MarkRefreshed();
    auto page = Open<CPreferencePageSourceNorgate>();
    EXPECT_EQ(GroupNames(*page), (std::vector<CString>{L"Norgate Preference Settings", L"Disable Connection",
                                                       L"Alternative Day Data", L"Update Settimgs"}));
    EXPECT_EQ(page->GetPropList().GetCommands(),
              (std::vector<CString>{L"<Open JOV Help>", L"<Goto Norgate>", L"<More on Norgate>"}));
    EXPECT_EQ(PropValueToText(ItemOf(*page, L"Default Adjustment").GetValue()), CString(L"Splits"));
    EXPECT_EQ(PropValueToText(ItemOf(*page, L"Default Padding").GetValue()), CString(L"None"));
    EXPECT_EQ(ItemOf(*page, L"Historic update time").FormatProperty(), CString(L"23:59:59"));
    EXPECT_EQ(PropValueToText(ItemOf(*page, L"Timezone of Historic update time").GetValue()),
              CString(L"EDT / EST (New York Time)"));
    const auto before = SettingsSnapshot();
    page->OnApply();
    EXPECT_EQ(recorder_.prompts + recorder_.timeLogs, 0);
    EXPECT_EQ(RefreshedCount(), 14);
    EXPECT_EQ(SettingsSnapshot(), before);
}

TEST_F(NorgatePageTest, EveryChangeRecomputesTheScheduleForgetsAllRefreshesAndPrompts) {
    struct Case {
        const wchar_t* label;
        const wchar_t* typed;
        const wchar_t* valueName;
        int stored;  // -1: a text option
        const wchar_t* storedText;
    } cases[] = {
        {L"Alternative Day Source", L"TIINGO", L"ALT0DATE_DATASOURCE_NORGATE", -1, L"TIINGO"},
        {L"Default Adjustment", L"None", L"NORGATE_DEFAULTADJTYPE", 2, nullptr},
        {L"Default Adjustment", L"Splits and Dividends", L"NORGATE_DEFAULTADJTYPE", 1, nullptr},
        {L"Default Adjustment", L"Dividends only", L"NORGATE_DEFAULTADJTYPE", 0, nullptr},
        {L"Default Padding", L"All Calendar Days", L"NORGATE_DEFAULTPADDINGTYPE", 3, nullptr},
        {L"Default Padding", L"Week Days (excludes weekends)", L"NORGATE_DEFAULTPADDINGTYPE", 2, nullptr},
        {L"Default Padding", L"None", L"NORGATE_DEFAULTPADDINGTYPE", 0, nullptr},
        {L"Default Padding", L"Market Days (excludes holidays and weekends", L"NORGATE_DEFAULTPADDINGTYPE", 1,
         nullptr},
        {L"Default Padding", L"every day", L"NORGATE_DEFAULTPADDINGTYPE", 0, nullptr},
        {L"Historic update time", L"06:30:15", L"HISTUPDATETIME_NORGATE", -1, L"063015"},
        {L"Timezone of Historic update time", L"Local Time", L"HISTUPDATETIMEZONE_NORGATE", 1, nullptr},
    };
    auto page = Open<CPreferencePageSourceNorgate>();
    int prompts = 0;
    for (const Case& c : cases) {
        const std::wstring what = std::wstring(c.label) + L" = " + c.typed;
        MarkRefreshed();
        Type(*page, c.label, c.typed);
        page->OnApply();
        ++prompts;
        EXPECT_EQ(recorder_.prompts, prompts) << what;
        EXPECT_TRUE(recorder_.lastOffer) << what;
        EXPECT_EQ(recorder_.timeLogs, prompts) << what;
        EXPECT_EQ(RefreshedCount(), 0) << what;
        if (c.stored >= 0)
            EXPECT_EQ(ReadRaw(c.valueName), c.stored) << what;
        else
            EXPECT_EQ(ReadRawText(c.valueName), CString(c.storedText)) << what;
    }
    for (const wchar_t* label : {L"Include RecordCount / Last Dates on load", L"Disable NDU Connection"}) {
        MarkRefreshed();
        Choose(*page, label, 1);
        page->OnApply();
        EXPECT_EQ(recorder_.prompts, ++prompts) << CString(label).GetString();
        EXPECT_EQ(RefreshedCount(), 0);
    }
    EXPECT_EQ(options_->GetLongOption(232), 1);
    EXPECT_EQ(options_->GetLongOption(264), 1);
    MarkRefreshed();
    page->OnApply();
    EXPECT_EQ(recorder_.prompts, prompts);
    EXPECT_EQ(RefreshedCount(), 14);
}

TEST_F(NorgatePageTest, AnUnlistedDaySourceAndAMisfitStoredAdjustmentAreHandledAsStored) {
    StoreRawText(L"ALT0DATE_DATASOURCE_NORGATE", L"OLDFEED");
    StoreRaw(L"NORGATE_DEFAULTADJTYPE", 5);
    Reload();
    MarkRefreshed();
    auto page = Open<CPreferencePageSourceNorgate>();
    CBCGPProp& source = ItemOf(*page, L"Alternative Day Source");
    EXPECT_EQ(PropValueToText(source.GetValue()), CString(L"OLDFEED"));
    EXPECT_FALSE(source.IsAllowEdit());
    EXPECT_EQ(PropValueToText(ItemOf(*page, L"Default Adjustment").GetValue()), CString(L"Splits"));
    page->OnApply();
    EXPECT_EQ(ReadRawText(L"ALT0DATE_DATASOURCE_NORGATE"), CString(L"OLDFEED"));
    EXPECT_EQ(options_->GetLongOption(196), 0);
    // The adjustment of 5 the store corrected in memory reaches the registry as 0: a change.
    EXPECT_EQ(ReadRaw(L"NORGATE_DEFAULTADJTYPE"), 0);
    EXPECT_EQ(recorder_.prompts, 1);
    EXPECT_EQ(recorder_.timeLogs, 1);
    EXPECT_EQ(RefreshedCount(), 0);
    // Stored now as shown: the next Apply changes nothing.
    MarkRefreshed();
    page->OnApply();
    EXPECT_EQ(recorder_.prompts, 1);
    EXPECT_EQ(RefreshedCount(), 14);
}

TEST_F(NorgatePageTest, AMisfitStoredPaddingIsStoredCorrectedAndPrompts) {
    StoreRaw(L"NORGATE_DEFAULTPADDINGTYPE", 9);
    Reload();
    auto page = Open<CPreferencePageSourceNorgate>();
    EXPECT_EQ(PropValueToText(ItemOf(*page, L"Default Padding").GetValue()), CString(L"None"));
    page->OnApply();
    EXPECT_EQ(ReadRaw(L"NORGATE_DEFAULTPADDINGTYPE"), 0);
    EXPECT_EQ(recorder_.prompts, 1);
    page->OnApply();
    EXPECT_EQ(recorder_.prompts, 1);
}

}  // namespace

// The broker pages as models over a real options store: the sign-in state they show, clearing a
// stored sign-in, and what their apply steps write and set off.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/gui/preferences/page_schwab_tradier.h"
#include "engine/gui/preferences/page_tda_etrade.h"
#include "engine/gui/preferences/preference_sheet.h"
#include "engine/settings/global_options.h"
#include "platform/com/ole_date_time.h"
#include "platform/ui/property_editors.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::ui::CBCGPProp;
using jov::ui::PropValueToInt;
using jov::ui::PropValueToText;

const double k14March2026 = COleDateTime(2026, 3, 14, 0, 0, 0).m_dt;

class BrokerPagesTest : public ::testing::Test {
  protected:
    BrokerPagesTest() {
        options_.Initialize();
        SetGlobalOptions(&options_);
        actions_.notifyStreamsSettingsChanged = [this] { ++notifies_; };
        actions_.logHistoricUpdateTimes = [this] { ++timeLogs_; };
        actions_.emptyQuoteSet = [this](int source) { emptied_.push_back(source); };
        actions_.openSignIn = [this](int broker) { opened_.push_back(broker); };
    }
    ~BrokerPagesTest() override { SetGlobalOptions(nullptr); }

    template <class Page>
    std::unique_ptr<Page> Open() {
        auto page = std::make_unique<Page>(options_, actions_);
        page->OnInitDialog();
        return page;
    }
    static CBCGPProp& ItemOf(CjovBCGPPropertyPage& page, const wchar_t* label) {
        CBCGPProp* item = page.GetPropList().FindItemByName(label);
        if (!item) throw std::runtime_error("no item");
        return *item;
    }
    static CString Shown(CjovBCGPPropertyPage& page, const wchar_t* label) {
        return PropValueToText(ItemOf(page, label).GetValue());
    }
    static void Type(CjovBCGPPropertyPage& page, const wchar_t* label, const wchar_t* text) {
        ASSERT_TRUE(jov::ui::TakeTypedText(ItemOf(page, label), text)) << CString(label).ToUtf8();
    }
    static void Choose(CjovBCGPPropertyPage& page, const wchar_t* label, int option) {
        ASSERT_TRUE(dynamic_cast<jov::ui::CIconListProp&>(ItemOf(page, label)).Choose(option));
    }
    void ResetCounts() {
        notifies_ = timeLogs_ = 0;
        emptied_.clear();
    }

    CGlobalOptions options_;
    PreferenceActions actions_;
    int notifies_ = 0;
    int timeLogs_ = 0;
    std::vector<int> emptied_;
    std::vector<int> opened_;
};

TEST_F(BrokerPagesTest, SchwabShowsItsValidityAndClearsTheSignInAlone) {
    auto notConnected = Open<CPreferencePageSourceSchwab>();
    EXPECT_EQ(Shown(*notConnected, L"Secure Login"), CString(L"Not Connected"));

    options_.SetStringOption(419, L"acc");
    options_.SetStringOption(420, L"ref");
    options_.SetLongOption(423, static_cast<std::int32_t>(k14March2026) - 7);
    options_.SetLongOption(424, static_cast<std::int32_t>(k14March2026));
    options_.SetDoubleOption(442, 46000.5);
    auto page = Open<CPreferencePageSourceSchwab>();
    EXPECT_EQ(Shown(*page, L"Secure Login"), CString(L"Valid till 14 March 2026"));
    EXPECT_EQ(page->GetPropList().GetCommands(), (std::vector<CString>{L"<Open JOV Help>", L"<Goto Schwab>",
                                                                       L"<Open Signin Window>", L"<Tips>"}));

    Choose(*page, L"Clear Schwab Authorization", 1);
    page->OnApply();
    EXPECT_TRUE(options_.GetStringOption(419).IsEmpty());
    EXPECT_TRUE(options_.GetStringOption(420).IsEmpty());
    EXPECT_EQ(options_.GetLongOption(423), 0);
    EXPECT_EQ(options_.GetLongOption(424), 0);
    EXPECT_EQ(Shown(*page, L"Secure Login"), CString(L"Not Connected"));
    EXPECT_EQ(PropValueToInt(ItemOf(*page, L"Clear Schwab Authorization").GetValue()), 0);
    EXPECT_EQ(timeLogs_, 0);
    EXPECT_EQ(options_.GetDoubleOption(442), 46000.5);
}

TEST_F(BrokerPagesTest, SchwabFrequencyEmptiesItsQuotesAndAccountDataTurnsCrashReportsOff) {
    options_.SetDoubleOption(442, 46000.5);
    auto page = Open<CPreferencePageSourceSchwab>();
    Type(*page, L"Snapshot Update Frequency (minutes)", L"500");
    page->OnApply();
    EXPECT_EQ(options_.GetLongOption(427), 240);
    EXPECT_EQ(notifies_, 1);
    EXPECT_EQ(emptied_, std::vector<int>{14});
    EXPECT_EQ(timeLogs_, 1);
    EXPECT_EQ(options_.GetDoubleOption(442), 0.0);

    ResetCounts();
    options_.SetLongOption(139, 1);
    Choose(*page, L"Request Account Info", 1);
    page->OnApply();
    EXPECT_EQ(options_.GetLongOption(429), 1);
    EXPECT_EQ(options_.GetLongOption(139), 0);
    EXPECT_TRUE(emptied_.empty());
    Choose(*page, L"Request Account Info", 0);
    page->OnApply();
    EXPECT_EQ(options_.GetLongOption(139), 0) << "switching back leaves crash reports off";

    // The sign-in button, which says what it does, and the command open the Schwab sign-in.
    auto& signIn = dynamic_cast<jov::ui::CButtonProp&>(ItemOf(*page, L"Secure Login"));
    EXPECT_EQ(signIn.GetButtonCaption(), CString(L"Sign in..."));
    signIn.OnClickButton();
    page->OnCommandClicked(2);
    EXPECT_EQ(opened_, (std::vector<int>{3, 3}));
}

TEST_F(BrokerPagesTest, TradierShowsTheRenewalNoteOnlyInItsFirstBuild) {
    options_.SetStringOption(405, L"acc");  // the store sets 408 for a stored token
    options_.SetDoubleOption(408, k14March2026 + 0.4);
    auto page = Open<CPreferencePageSourceTradier>();
    EXPECT_EQ(Shown(*page, L"Secure Login"), CString(L"Valid till 14 March 2026 (with AUTO-RENEW)"));
    EXPECT_EQ(page->GetPropList().GetCommands(),
              (std::vector<CString>{L"<Open JOV Help>", L"<Goto Tradier>", L"<Open Signin Window>"}));
    page->OnApply();
    EXPECT_EQ(Shown(*page, L"Secure Login"), CString(L"Valid till 14 March 2026"));
    EXPECT_EQ(notifies_ + timeLogs_, 0) << "nothing changed";

    Type(*page, L"Snapshot Update Frequency (minutes)", L"5");
    Choose(*page, L"Clear Tradier Authorization", 1);
    page->OnApply();
    EXPECT_EQ(notifies_, 1);
    EXPECT_TRUE(emptied_.empty());
    EXPECT_EQ(timeLogs_, 1);
    EXPECT_TRUE(options_.GetStringOption(405).IsEmpty());
    EXPECT_EQ(Shown(*page, L"Secure Login"), CString(L"Not Connected"));
}

TEST_F(BrokerPagesTest, TdaConsumerKeyIsShownShortAndOnlyANewKeyClearsTheSignIn) {
    struct Case {
        const wchar_t* stored;
        const wchar_t* typed;  // null: untouched
        const wchar_t* shown;
        const wchar_t* storedAfter;
        bool signInKept;
    };
    const Case cases[] = {
        {L"ABCDEFGHIJKL", nullptr, L"ABCDE...", L"ABCDEFGHIJKL", true},
        {L"ABCDEFGHIJ", nullptr, L"ABCDEFGHIJ", L"ABCDEFGHIJ", true},
        {L"ABCDEFGHIJKL", L"ABCDEFGHIJKL", L"ABCDE...", L"ABCDEFGHIJKL", true},
        {L"ABCDEFGHIJKL", L"NEWKEY", L"ABCDE...", L"NEWKEY", false},
        {L"ABCDEFGHIJKL", L"", L"ABCDE...", L"", false},
    };
    for (const Case& c : cases) {
        options_.SetStringOption(284, c.stored);
        options_.SetStringOption(268, L"refresh");
        options_.SetLongOption(272, static_cast<std::int32_t>(k14March2026));
        auto page = Open<CPreferencePageSourceTDA>();
        EXPECT_EQ(Shown(*page, L"Use Personal Consumer Key"), CString(c.shown)) << CString(c.stored).ToUtf8();
        EXPECT_EQ(Shown(*page, L"Secure Login"), CString(L"Valid till 14 March 2026"));
        if (c.typed) Type(*page, L"Use Personal Consumer Key", c.typed);
        page->OnApply();
        EXPECT_EQ(options_.GetStringOption(283), CString(c.storedAfter)) << CString(c.stored).ToUtf8();
        EXPECT_EQ(!options_.GetStringOption(268).IsEmpty(), c.signInKept) << CString(c.stored).ToUtf8();
        EXPECT_EQ(Shown(*page, L"Secure Login"),
                  CString(c.signInKept ? L"Valid till 14 March 2026" : L"Not Connected"));
    }
}

TEST_F(BrokerPagesTest, TdaHoldsSpeedTimesAndReminderAndEmptiesItsQuoteSets) {
    options_.SetLongOption(276, 9);  // as an older store could hold it
    auto page = Open<CPreferencePageSourceTDA>();
    EXPECT_EQ(Shown(*page, L"Real-time Stream Update Frequency"), CString(L"1000 ms (default)"));
    EXPECT_EQ(ItemOf(*page, L"Ignore Trade Times prior to").FormatProperty(), CString(L"09:30"));
    EXPECT_EQ(page->GetPropList().GetCommands(),
              (std::vector<CString>{L"<Open JOV Help>", L"<Goto TD Ameritrade>", L"<Open Signin Window>",
                                    L"<Consumer Key Help>"}));
    Type(*page, L"Ignore Trade Times prior to", L"09:45");
    Type(*page, L"Show Login screen x days before expiry", L"20");
    Type(*page, L"Snapshot Update Frequency (minutes)", L"3");
    Type(*page, L"TDA-SNAP Snapshot Update Frequency (minutes)", L"4");
    page->OnApply();
    EXPECT_EQ(options_.GetLongOption(276), 2);
    EXPECT_EQ(options_.GetStringOption(194), CString(L"094500"));
    EXPECT_EQ(options_.GetStringOption(193), CString(L"160000"));
    EXPECT_EQ(options_.GetLongOption(343), 14);
    EXPECT_EQ(options_.GetLongOption(273), 3);
    EXPECT_EQ(options_.GetLongOption(279), 4);
    EXPECT_EQ(notifies_, 2);
    EXPECT_EQ(emptied_, (std::vector<int>{9, 12}));

    Type(*page, L"Real-time Stream Update Frequency", L"fast please");
    page->OnApply();
    EXPECT_EQ(options_.GetLongOption(276), 2);
}

TEST_F(BrokerPagesTest, ETradeShowsDateAndTimeSharesTheTdaIntervalsAndClearsItsTokens) {
    options_.SetStringOption(433, L"token");
    options_.SetStringOption(435, L"secret");
    options_.SetDoubleOption(438, k14March2026 + 0.75);
    auto page = Open<CPreferencePageSourceETrade>();
    EXPECT_EQ(Shown(*page, L"Secure Login"), CString(L"Valid till 14 March 2026 18:00"));
    page->OnApply();
    EXPECT_EQ(Shown(*page, L"Secure Login"), CString(L"Valid till 14 March 2026 18:00"));
    EXPECT_EQ(timeLogs_, 0);

    Type(*page, L"Snapshot Update Frequency (minutes)", L"7");
    page->OnApply();
    EXPECT_EQ(options_.GetLongOption(273), 7);
    EXPECT_EQ(notifies_, 1);
    EXPECT_TRUE(emptied_.empty());
    EXPECT_EQ(timeLogs_, 1);

    Choose(*page, L"Clear E*Trade Authorization", 1);
    page->OnApply();
    EXPECT_TRUE(options_.GetStringOption(433).IsEmpty());
    EXPECT_TRUE(options_.GetStringOption(435).IsEmpty());
    EXPECT_EQ(options_.GetDoubleOption(438), 0.0);
    EXPECT_EQ(Shown(*page, L"Secure Login"), CString(L"Not Connected"));
    page->OnCommandClicked(2);
    EXPECT_EQ(opened_, std::vector<int>{4});
}

TEST_F(BrokerPagesTest, TheSheetShowsSchwabAndTradierButNotTdaOrETrade) {
    CPreferencePropertySheet sheet(options_, actions_, false);
    EXPECT_NE(sheet.FindPage(L"Schwab"), nullptr);
    EXPECT_NE(sheet.FindPage(L"Tradier"), nullptr);
    EXPECT_EQ(sheet.FindPage(L"TD Ameritrade"), nullptr);
    EXPECT_EQ(sheet.FindPage(L"E*Trade"), nullptr);
}

}  // namespace

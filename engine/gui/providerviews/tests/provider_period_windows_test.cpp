// The EODHD and FMP period windows without a display: the day they start on by the clock, their
// tabs and layouts, what a picked day asks of the provider's updater (once per new day, nothing
// for the same day, Ctrl+R or the updater's refresh), and what the engine's updaters keep of a
// past and a future day.

#include "engine/gui/providerviews/floating_provider_periods.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "engine/providers/eodhd/threads/eodhd_thread.h"
#include "engine/providers/fmp/threads/fmp_thread.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/win/app.h"
#include "platform/win/clock.h"
#include "tests/support/cstring_print.h"

namespace {

using Texts = std::vector<CString>;

constexpr std::int32_t kFri1 = 45352;  // Friday 1 March 2024
constexpr std::int32_t kSun3 = 45354;
constexpr std::int32_t kMon4 = 45355;
constexpr std::int32_t kTue5 = 45356;
constexpr std::int32_t kWed6 = 45357;
constexpr std::int32_t kMar31 = 45382;
constexpr RECT kRect{100, 100, 600, 450};

// Noon UTC of an OLE day, so that the local day is the same in any zone the tests run in.
jov::Clock::time_point NoonOf(std::int32_t oleDay) {
    using namespace std::chrono;
    return system_clock::time_point(sys_days(days(oleDay - 25569))) + hours(12);
}

class ProviderPeriodWindowsTest : public ::testing::Test {
  protected:
    ProviderPeriodWindowsTest() : app_(L"JOVEng1") { app_.SetRegistryKey(L"Vantrell JOV"); }
    void SetUp() override {
        options_.Initialize();
        options_.SetLongOption(251, 1);  // EODHD history
        options_.SetLongOption(311, 1);  // FMP history
        options_.BuildSourceLists();
        SetGlobalOptions(&options_);
        jov::Clock::SetFixed(NoonOf(kWed6));
    }
    void TearDown() override {
        options_.SetGlobalDoc(nullptr);
        SetGlobalOptions(nullptr);
        jov::Clock::ResetToReal();
    }

    // The services of the engine's source list, whose provider tables are counted as the grids
    // ask for them: each requery asks again.
    CProviderGridServices Services() {
        CProviderGridServices services = CProviderGridServices::FromEngine();
        services.providerTable = [this](std::int32_t, const wchar_t*) -> CVDBTableBase* {
            ++tableAsks_;
            return nullptr;
        };
        return services;
    }
    CProviderPeriodWindow::DayQueue Queue() {
        return [this](std::int32_t day) { queued_.push_back(day); };
    }
    template <class Window>
    std::unique_ptr<Window> Open(const wchar_t* caption, UINT id, const wchar_t* placement) {
        auto window = std::make_unique<Window>(Services(), Queue());
        EXPECT_TRUE(window->CreateFloating(caption, nullptr, id, kRect, placement));
        return window;
    }
    std::unique_ptr<CFloatingEODHDPeriod2> OpenEODHD() {
        return Open<CFloatingEODHDPeriod2>(L"JOV2 EODHistoricalData Period", 32958, L"EODHD PeriodView2");
    }
    std::unique_ptr<CFloatingFMPPeriod2> OpenFMP() {
        return Open<CFloatingFMPPeriod2>(L"JOV2 FinancialModelingPrep Period", 32961, L"FMP PeriodView2");
    }
    static Texts TabLabels(CFloatingTabWindow& window) {
        Texts labels;
        for (int tab = 0; tab < window.GetTabWnd().GetTabsNum(); ++tab)
            labels.push_back(window.GetTabWnd().GetTabLabel(tab));
        return labels;
    }
    static Texts LayoutKeys(CFloatingTabWindow& window) {
        Texts keys;
        for (int tab = 0; tab < window.GetTabWnd().GetTabsNum(); ++tab)
            keys.push_back(window.GetTabGrid(tab)->m_strLayoutKey);
        return keys;
    }

    CWinApp app_;
    CGlobalOptions options_;
    int tableAsks_ = 0;
    std::vector<std::int32_t> queued_;
};

TEST_F(ProviderPeriodWindowsTest, BothStartOnTheWeekdayBeforeTheClocksDay) {
    struct Case {
        std::int32_t today;
        std::int32_t shown;
    };
    // Yesterday, moved back over a weekend: Monday shows the Friday, Sunday the Friday too.
    const Case cases[] = {{kMon4, kFri1}, {kSun3, kFri1}, {kTue5, kMon4}, {kWed6, kTue5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today);
        jov::Clock::SetFixed(NoonOf(c.today));
        auto eodhd = OpenEODHD();
        auto fmp = OpenFMP();
        for (CProviderPeriodWindow* window : {static_cast<CProviderPeriodWindow*>(eodhd.get()),
                                              static_cast<CProviderPeriodWindow*>(fmp.get())}) {
            EXPECT_EQ(window->GetDay(), c.shown);
            ASSERT_NE(window->GetDatePicker(), nullptr);
            EXPECT_EQ(window->GetDatePicker()->GetTime(), c.shown);
        }
        EXPECT_EQ(eodhd->GetDayGrid().GetDay(), c.shown);
        EXPECT_EQ(fmp->GetSplitsGrid().GetFirstDay(), kFri1) << "the month of the day shown";
        EXPECT_TRUE(queued_.empty()) << "opening asks the updaters for nothing";
    }
}

TEST_F(ProviderPeriodWindowsTest, TabsLayoutsAndSourceOfEach) {
    auto eodhd = OpenEODHD();
    EXPECT_EQ(TabLabels(*eodhd),
              (Texts{L"Day", L"Dividends (Month)", L"Earnings (Month)", L"Insiders (Month)"}));
    EXPECT_EQ(LayoutKeys(*eodhd),
              (Texts{L"EODHDPeriodD2", L"EODHDDividendM", L"EODHDEarningsM2", L"EODHDInsidersM2"}));
    EXPECT_EQ(eodhd->GetSourceName(), CString(L"EODHD"));
    EXPECT_EQ(eodhd->GetSourceId(), 1031);

    auto fmp = OpenFMP();
    EXPECT_EQ(TabLabels(*fmp), (Texts{L"Day", L"Dividends (Month)", L"Splits (Month)", L"Earnings (Month)",
                                      L"Insiders (Month)"}));
    EXPECT_EQ(LayoutKeys(*fmp),
              (Texts{L"FMPPeriodD2", L"FMPDividendM", L"FMPSplitsM", L"FMPEarningsM2", L"FMPInsidersM2"}));
    EXPECT_EQ(fmp->GetSourceName(), CString(L"FMP"));
    EXPECT_EQ(fmp->GetSourceId(), 1037);
    EXPECT_EQ(fmp->GetSplitsGrid().GetLayout().GetColumnCount(), 7);
    EXPECT_EQ(fmp->GetSplitsGrid().GetLayout().GetColumn(6)->m_nId, 70102);
}

TEST_F(ProviderPeriodWindowsTest, ANewDayIsQueuedOnceAndEveryOtherReadingAsksNothing) {
    auto fmp = OpenFMP();
    CToolBarBCGjov& bar = fmp->GetToolBar();
    const int picker = bar.CommandToIndex(CProviderPeriodWindow::kDateCommand);
    ASSERT_GE(picker, 0);
    int asks = tableAsks_;
    const auto reread = [&] {
        const bool asked = tableAsks_ > asks;
        asks = tableAsks_;
        return asked;
    };

    bar.OnDateChanged(picker, kMar31 + 0.25);
    EXPECT_EQ(queued_, (std::vector<std::int32_t>{kMar31}));
    EXPECT_EQ(fmp->GetDay(), kMar31);
    EXPECT_EQ(fmp->GetDayGrid().GetDay(), kMar31 - 2) << "a Sunday's bars are the Friday's";
    EXPECT_EQ(fmp->GetInsidersGrid().GetFirstDay(), kFri1);
    EXPECT_EQ(fmp->GetInsidersGrid().GetLastDay(), kMar31);
    EXPECT_TRUE(reread());

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"another time of the same day", [&] { bar.OnDateChanged(picker, kMar31 + 0.75); }},
        {"Ctrl+R", [&] { fmp->RequeryAll(); }},
        {"the requery button",
         [&] { bar.ClickButton(bar.CommandToIndex(CProviderPeriodWindow::kRequeryCommand)); }},
        {"the updater's refresh", [&] { fmp->RequeryAllGrids(); }},
        {"the opener's call", [&] { fmp->SetSourceAndDate(CString(), 0); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(queued_.size(), 1u) << "nothing more queued";
        EXPECT_EQ(fmp->GetDay(), kMar31);
        EXPECT_TRUE(reread()) << "every grid read again";
    }

    // A name written otherwise is another source: the grids follow it, and it is not FMP's.
    fmp->SetSourceAndDate(L"fmp", 0);
    EXPECT_EQ(fmp->GetSourceName(), CString(L"fmp"));
    EXPECT_EQ(fmp->GetDayGrid().GetSourceName(), CString(L"fmp"));
    EXPECT_EQ(queued_.size(), 1u);
}

// What the engine's updaters keep of a picked day: EODHD's bars of a past day and its dividends
// of any day, FMP's bulk day of a past day only.
TEST_F(ProviderPeriodWindowsTest, TheEnginesUpdatersKeepAPastDayAndOnlyEODHDsDividendsOfAFutureOne) {
    CGlobalDoc doc;
    CEODHDThread eodhd;
    CFMPThread fmp;
    doc.m_pEODHD = &eodhd;
    doc.m_pFMP = &fmp;
    options_.SetGlobalDoc(&doc);
    const auto tomorrow = kWed6 + 1;
    for (std::int32_t day : {kTue5 - 1, tomorrow}) {
        CFloatingEODHDPeriod2::EngineDayQueue()(day);
        CFloatingFMPPeriod2::EngineDayQueue()(day);
    }
    EXPECT_EQ(eodhd.TakeBulkHistoricDate(), kTue5 - 1);
    EXPECT_EQ(eodhd.TakeBulkHistoricDate(), 0);
    EXPECT_EQ(eodhd.TakeBulkDividendDate(), kTue5 - 1);
    EXPECT_EQ(eodhd.TakeBulkDividendDate(), tomorrow);
    EXPECT_EQ(fmp.PopBulkHistoricDay(), kTue5 - 1);
    EXPECT_EQ(fmp.PopBulkHistoricDay(), 0);
    doc.m_pEODHD = nullptr;
    doc.m_pFMP = nullptr;
}

}  // namespace

// The hidden frame's commands, hot-key actions, worker messages and timer without a display:
// windows are test windows in the frame's slots, workers are fakes that record what they are
// asked.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/settings/settings_counters.h"
#include "engine/core/engine_workers.h"
#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/gui/about_box.h"
#include "engine/gui/add_symbol_dialog.h"
#include "engine/gui/frame_commands.h"
#include "engine/gui/gui_messages.h"
#include "engine/gui/hidden_frame.h"
#include "engine/gui/tray_menu.h"
#include "engine/gui/window_roles.h"
#include "engine/quotes/quote_stream.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/ui/resource_table.h"
#include "platform/win/app.h"
#include "platform/win/cmd_ui.h"
#include "platform/win/folders.h"
#include "platform/win/message_map.h"
#include "platform/win/messages.h"

namespace {

using Log = std::vector<std::string>;

// A floating window in every role the frame asks for; it logs the calls.
class TestWindow : public CjovBCGPDockingControlBar,
                   public ISymbolView,
                   public IPeriodView,
                   public IStatusPages,
                   public IGridRefresh {
  public:
    TestWindow(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void SetSourceAndSymbol(const CString& symbol, const CString& source) override {
        log_.push_back(name_ + " symbol " + Narrow(symbol) + "/" + Narrow(source));
    }
    void SetSourceAndDate(const CString& source, long date) override {
        log_.push_back(name_ + " date " + Narrow(source) + "/" + std::to_string(date));
    }
    void SelectSourcePage(int id) override { log_.push_back(name_ + " page " + std::to_string(id)); }
    void UpdateCaption() override { log_.push_back(name_ + " caption"); }
    void FlushToWindow() override { log_.push_back(name_ + " flush"); }
    void RequeryAllGrids() override { log_.push_back(name_ + " requery"); }
    void RefreshCachedRows() override { log_.push_back(name_ + " rows"); }

  private:
    static std::string Narrow(const CString& text) {
        return std::string(text.GetString(), text.GetString() + text.GetLength());
    }
    Log& log_;
    std::string name_;
};

class FakeHistoric : public IHistoricWorker {
  public:
    CWinThread* GetWinThread() override { return nullptr; }
    void SetNotifyWindow(HWND) override {}
    void RequestStop() override {}
    void HandleRequest(CRequestArray&) override {}
    void RequestSourceReload(int id) override { reloads.push_back(id); }
    void RefreshSource(int id) override { refreshed.push_back(id); }
    void MarkAllDataChanged() override { ++markedAll; }
    std::vector<int> reloads, refreshed;
    int markedAll = 0;
};

class FakeDayQuote : public IDayQuoteWorker {
  public:
    CWinThread* GetWinThread() override { return nullptr; }
    void SetNotifyWindow(HWND) override {}
    void RequestStop() override {}
    void HandleRequest(CRequestArray& request) override {
        asked.push_back(std::to_wstring(request.GetSourceId()) + L" " + request.GetSymbol().GetString());
    }
    void WakeStreamThreads(int id) override { woken.push_back(id); }
    std::vector<int> woken;
    std::vector<std::wstring> asked;
};

class FakeUpdater : public IEngineWorker {
  public:
    CWinThread* GetWinThread() override { return nullptr; }
    void SetNotifyWindow(HWND) override {}
    void RequestStop() override {}
};

// The frame, recording what reaches the tray icon.
class RecordingFrame : public CHiddenFrame {
  public:
    std::vector<LPARAM> trayStatus;

  private:
    LRESULT OnStatus(WPARAM wParam, LPARAM lParam) {
        trayStatus.push_back(lParam);
        return OnTrayStatus(wParam, lParam);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RecordingFrame, CHiddenFrame)
ON_MESSAGE(WM_JOV_TRAY_STATUS, OnStatus)
END_MESSAGE_MAP()

class FrameCommandsTest : public ::testing::Test {
  protected:
    FrameCommandsTest() : app_(L"JOVEng1") {
        app_.SetRegistryKey(L"Vantrell JOV");
        options_.Initialize();
        SetGlobalOptions(&options_);
        options_.SetGlobalDoc(&doc_);
        doc_.m_pHistoric = &historic_;
        doc_.m_pDayQuote = &quotes_;
        frame_ = new RecordingFrame;
        for (std::size_t slot = 0; slot < kFloatingSlotCount; ++slot)
            frame_->SetFloatingWindow(static_cast<FloatingSlot>(slot),
                                      std::make_unique<TestWindow>(log_, std::to_string(slot)));
        EXPECT_TRUE(frame_->LoadFrame());
    }
    ~FrameCommandsTest() override {
        frame_->SendMessage(WM_CLOSE);
        doc_.m_pHistoric = nullptr;
        doc_.m_pDayQuote = nullptr;
        doc_.m_pEODHD = nullptr;
        options_.SetGlobalDoc(nullptr);
        SetGlobalOptions(nullptr);
    }
    void Command(UINT id) { frame_->SendMessage(WM_COMMAND, id, 0); }
    void Pump() {
        MSG msg;
        for (int i = 0; i < 100 && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) DispatchMessage(&msg);
    }
    bool Opened(FloatingSlot slot) {
        CjovBCGPDockingControlBar* window = frame_->GetFloatingWindow(slot);
        return window->m_hWnd && window->GetMiniFrame().IsVisible();
    }
    CString MainLog() {
        CString text;
        GetStatusLog(kMainStatusLog)->GetText(text);
        return text;
    }

    CWinApp app_;
    CGlobalOptions options_;
    CGlobalDoc doc_;
    FakeHistoric historic_;
    FakeDayQuote quotes_;
    Log log_;
    RecordingFrame* frame_ = nullptr;
};

// Each notice of a changed source, walked to the rows of the answer a client reads with request
// code 2000: 998 (the source's data changed) raises the settings change count of row 3 with the
// source's own row; 0 and 999 raise only the source's row, and 999 asks for the source's reload.
TEST_F(FrameCommandsTest, SourceChangesReachTheirRowsOfTheCountersAnswerAndReloadAsksForTheReload) {
    constexpr int kEodhdRow = 1031 - 1000 + 27;  // rows 28 to 65: historic sources 1001 to 1038
    const struct {
        LPARAM notice;
        std::array<std::int32_t, 3> changeRows;  // rows 1 to 3
    } cases[] = {{998, {0, 0, 1}}, {0, {0, 0, 0}}, {999, {0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("lParam " + std::to_string(c.notice));
        const CSettingsCounters& counters = options_.GetSettingsCounters();
        std::array<SettingsCounterAnswer, 3> before{};
        for (int row = 1; row <= 3; ++row) before[row - 1] = GetSettingsCounterAnswer(counters, row);
        const double source = GetSettingsCounterAnswer(counters, kEodhdRow).number;
        EXPECT_EQ(frame_->SendMessage(WM_JOV_SOURCE_CHANGED, 1031, c.notice), 1);
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(GetSettingsCounterAnswer(counters, row).intValue - before[row - 1].intValue,
                      c.changeRows[row - 1])
                << "row " << row;
        EXPECT_EQ(GetSettingsCounterAnswer(counters, kEodhdRow).number, source + 1);
    }
    EXPECT_EQ(historic_.reloads, std::vector<int>{1031});
}

// The notice of a poll whose answers changed no quote raises no row: clients ask nothing again.
TEST_F(FrameCommandsTest, APollThatChangedNothingRaisesNoRow) {
    constexpr int kEodhdLiveRow = 16 + 4;  // rows 4 to 26: live sources 0 to 22
    const CSettingsCounters& counters = options_.GetSettingsCounters();
    std::array<double, 4> before{};
    for (int i = 0; i < 4; ++i)
        before[i] = GetSettingsCounterAnswer(counters, i < 3 ? i + 1 : kEodhdLiveRow).number;
    EXPECT_EQ(frame_->SendMessage(WM_JOV_SOURCE_CHANGED, 16, kQuotesReadUnchanged), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(GetSettingsCounterAnswer(counters, i < 3 ? i + 1 : kEodhdLiveRow).number, before[i]) << i;
    EXPECT_EQ(frame_->SendMessage(WM_JOV_SOURCE_CHANGED, 16, 0), 1);
    EXPECT_EQ(GetSettingsCounterAnswer(counters, kEodhdLiveRow).number, before[3] + 1)
        << "a change raises it";
}

TEST_F(FrameCommandsTest, ClosedDialogsClearTheirPointers) {
    CWnd about, addSymbol;
    for (UINT id : {CHiddenFrame::kAboutDialogId, CHiddenFrame::kAddSymbolDialogId}) {
        frame_->SetDialog(id, id == CHiddenFrame::kAboutDialogId ? &about : &addSymbol);
        frame_->SendMessage(WM_JOV_DIALOG_CLOSED, 277, 0);
        EXPECT_NE(frame_->GetDialog(id), nullptr);
        frame_->SendMessage(WM_JOV_DIALOG_CLOSED, id, 0);
        EXPECT_EQ(frame_->GetDialog(id), nullptr);
    }
}

TEST_F(FrameCommandsTest, DueSignInsOpenOnceEachTradierFirst) {
    Log opened;
    bool tradierDue = false;
    frame_->SetSignInPrompts({[&] { return tradierDue; }, [&] { opened.push_back("Tradier"); }},
                             {[] { return true; }, [&] { opened.push_back("Schwab"); }});
    tradierDue = true;
    for (int tick = 0; tick < 3; ++tick) frame_->SendMessage(WM_TIMER, CHiddenFrame::kTimerId, 0);
    EXPECT_EQ(opened, (Log{"Tradier", "Schwab"}));
    // The hot keys open them whenever asked.
    frame_->SendMessage(WM_JOV_TRAY_NOTIFY, 1926, 517);
    frame_->SendMessage(WM_JOV_TRAY_NOTIFY, 1925, 517);
    EXPECT_EQ(opened, (Log{"Tradier", "Schwab", "Tradier", "Schwab"}));
}

TEST_F(FrameCommandsTest, NoSignInWhileTheDocumentStops) {
    int opened = 0;
    frame_->SetSignInPrompts({[] { return true; }, [&] { ++opened; }}, {});
    doc_.m_bStopping = true;
    frame_->SendMessage(WM_TIMER, CHiddenFrame::kTimerId, 0);
    doc_.m_bStopping = false;
    EXPECT_EQ(opened, 0);
    frame_->SendMessage(WM_TIMER, CHiddenFrame::kTimerId, 0);
    EXPECT_EQ(opened, 1);
}

TEST_F(FrameCommandsTest, PauseTogglesTheOptionTheTrayAndTheItemsText) {
    auto itemText = [&] {
        CCmdUI state(TrayCommand::PauseDataRetrieval);
        state.DoUpdate(frame_, TRUE);
        return state.GetText();
    };
    options_.SetLongOption(42, 0);
    EXPECT_EQ(itemText(), CString(L"Pause Data Retrieval"));
    Command(TrayCommand::PauseDataRetrieval);
    EXPECT_EQ(options_.GetLongOption(42), 1);
    EXPECT_EQ(itemText(), CString(L"Resume Data Retrieval"));
    Command(TrayCommand::PauseDataRetrieval);
    EXPECT_EQ(options_.GetLongOption(42), 0);
    Pump();
    EXPECT_EQ(frame_->trayStatus, (std::vector<LPARAM>{5, 3}));
}

TEST_F(FrameCommandsTest, OpenersMakeTheWindowOnceWithItsCaptionAndBringItBack) {
    Command(TrayCommand::Portfolio);
    CjovBCGPDockingControlBar* portfolio = frame_->GetFloatingWindow(FloatingSlot::Portfolio);
    ASSERT_TRUE(Opened(FloatingSlot::Portfolio));
    EXPECT_EQ(portfolio->GetMiniFrame().GetCaption(), CString(L"JOV2 Portfolio"));
    EXPECT_EQ(portfolio->GetStateName(), CString(L"JOV2 Portfolio"));
    EXPECT_EQ(portfolio->GetDlgCtrlID(), 32967);
    const RECT rect = portfolio->GetMiniFrame().GetWindowRect();
    EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}),
              (std::vector<LONG>{100, 100, 600, 450}));
    portfolio->GetMiniFrame().PressClose();
    EXPECT_FALSE(Opened(FloatingSlot::Portfolio));
    const HWND window = portfolio->m_hWnd;
    frame_->SendMessage(WM_JOV_TRAY_NOTIFY, 1929, 517);  // hot key P
    EXPECT_TRUE(Opened(FloatingSlot::Portfolio));
    EXPECT_EQ(portfolio->m_hWnd, window);

    // With no other window showing, the day view starts further right, and takes the symbol; the
    // double click opens the stock manager.
    portfolio->GetMiniFrame().PressClose();
    frame_->OpenDayView(L"MSFT", L"EODHD");
    EXPECT_EQ(frame_->GetFloatingWindow(FloatingSlot::DayView)->GetMiniFrame().GetWindowRect().left, 200);
    frame_->SendMessage(WM_JOV_TRAY_NOTIFY, 170, 515);
    EXPECT_TRUE(Opened(FloatingSlot::StockManager));
    Command(TrayCommand::HistoricPeriodView);
    EXPECT_EQ(log_, (Log{"1 symbol MSFT/EODHD", "23 date /0"}));
}

TEST_F(FrameCommandsTest, StatisticsOpensBothTheSecondInFront) {
    Command(32905);
    ASSERT_TRUE(Opened(FloatingSlot::Statistics));
    ASSERT_TRUE(Opened(FloatingSlot::Statistics2));
    EXPECT_GT(frame_->GetFloatingWindow(FloatingSlot::Statistics2)->GetMiniFrame().GetFrontStamp(),
              frame_->GetFloatingWindow(FloatingSlot::Statistics)->GetMiniFrame().GetFrontStamp());
}

TEST_F(FrameCommandsTest, ProviderWindowsNeedTheListedSourceAndItsRunningUpdater) {
    options_.GetHistoricSourceList().AddSource(L"EODHD", L"", L"", 1031, 0);
    Command(TrayCommand::EodhdData);
    frame_->SendMessage(WM_JOV_TRAY_NOTIFY, 1922, 517);
    EXPECT_FALSE(Opened(FloatingSlot::EODHD2));
    FakeUpdater updater;
    doc_.m_pEODHD = &updater;
    Command(TrayCommand::EodhdData);
    EXPECT_TRUE(Opened(FloatingSlot::EODHD2));
    Command(TrayCommand::EodhdPeriodView);
    Command(TrayCommand::EodhdPeriodView);
    EXPECT_EQ(log_, (Log{"10 date EODHD/0"})) << "the period view starts on the provider once";
}

TEST_F(FrameCommandsTest, NorgateWindowNeedsNorgateWorld) {
    options_.GetHistoricSourceList().AddSource(L"NORGATE-US", L"", L"", 1015, 0);
    Command(TrayCommand::NorgateData);
    EXPECT_FALSE(Opened(FloatingSlot::Norgate));
    options_.GetHistoricSourceList().AddSource(L"NORGATE-WORLD", L"", L"", 1036, 0);
    frame_->SendMessage(WM_JOV_TRAY_NOTIFY, 1923, 517);  // hot key N
    EXPECT_TRUE(Opened(FloatingSlot::Norgate));
}

TEST_F(FrameCommandsTest, StatusLogsItsDiagnosticsOnFirstOpenAndSelectsTheSourcePage) {
    options_.SetStringOption(49, L"/nowhere/aaii/");
    // The application's Excel check runs first, once, before the add-in line.
    int excelChecks = 0;
    SetStatusExcelCheck([&excelChecks] {
        ++excelChecks;
        AddStatusLine(kMainStatusLog, L"Excel check ran");
    });
    frame_->SendMessage(WM_JOV_TRAY_NOTIFY, 1921, 517);  // hot key S
    SetStatusExcelCheck(nullptr);
    ASSERT_TRUE(Opened(FloatingSlot::Status));
    EXPECT_EQ(frame_->GetFloatingWindow(FloatingSlot::Status)->GetMiniFrame().GetCaption(),
              CString(L"JOV Status"));
    const CString log = MainLog();
    EXPECT_EQ(excelChecks, 1);
    EXPECT_NE(log.Find(L"Excel check ran"), -1);
    EXPECT_LT(log.Find(L"Excel check ran"), log.Find(L"Addin Settings -1(-1)"));
    EXPECT_NE(log.Find(L"Addin Settings -1(-1)"), -1);
    EXPECT_NE(log.Find(L"No AAII database found at path: /nowhere/aaii/"), -1);
    frame_->SendMessage(WM_JOV_OPEN_STATUS, 0, 1031);
    EXPECT_EQ(log_, (Log{"6 caption", "6 page 1031", "6 caption"}));
    frame_->SendMessage(WM_TIMER, CHiddenFrame::kTimerId, 0);
    EXPECT_EQ(log_.back(), "6 flush");
}

TEST_F(FrameCommandsTest, RefreshWakesTheCommandsSourcesInOrder) {
    Command(kRefreshAllCommand);
    Command(32892);
    Command(32879);  // a gap of the range
    EXPECT_EQ(quotes_.woken, (std::vector<int>{-1, 1009, 1010, 1011, 1013, 1012}));
    EXPECT_EQ(historic_.refreshed, quotes_.woken);
    doc_.m_bStopping = true;
    Command(32884);
    doc_.m_bStopping = false;
    EXPECT_EQ(quotes_.woken.size(), 6u);
}

TEST_F(FrameCommandsTest, MarkAllChangedReachesTheHistoricalsAndTheCounters) {
    const CSettingsCounters& counters = options_.GetSettingsCounters();
    std::array<std::uint32_t, CSettingsCounters::kSlotCount> before{};
    for (int slot = 0; slot < CSettingsCounters::kSlotCount; ++slot) before[slot] = counters.Get(slot);
    frame_->SendMessage(WM_JOV_TRAY_NOTIFY, 1927, 517);
    EXPECT_EQ(historic_.markedAll, 1);
    // The settings change count (a client's third answer row); stored history (the first) moves
    // only once the historicals have stored something again, the general preferences (the
    // second) not at all.
    EXPECT_EQ(counters.Get(CSettingsCounters::kSettingsChangeSlot),
              before[CSettingsCounters::kSettingsChangeSlot] + 1);
    // Every source's counter moves once (real-time 1 and 22, historic 1001 and 1037, the
    // fundamentals after 2000); the defaults' counters and id 2000's stay.
    for (int slot : {1, 22, 24, 60, 125, 130})
        EXPECT_EQ(counters.Get(slot), before[slot] + 1) << "slot " << slot;
    for (int slot :
         {CSettingsCounters::kDefaultRealtimeCounterSlot, CSettingsCounters::kDefaultHistoricCounterSlot, 124,
          CSettingsCounters::kHistoricalDataChangeSlot, CSettingsCounters::kGeneralPreferencesChangeSlot})
        EXPECT_EQ(counters.Get(slot), before[slot]) << "slot " << slot;
}

TEST_F(FrameCommandsTest, ProgramInfoIsWrittenOnceAndTheLogSaysWhere) {
    Command(TrayCommand::SendProgramInfo);
    Command(TrayCommand::SendProgramInfo);
    EXPECT_TRUE(frame_->IsProgramInfoSent());
    int reports = 0;
    for (const auto& entry : std::filesystem::directory_iterator(jov::DataFolder() / "reports")) {
        (void)entry;
        ++reports;
    }
    EXPECT_EQ(reports, 1);
    EXPECT_NE(MainLog().Find(L"Program information written to: "), -1);
}

TEST_F(FrameCommandsTest, ProgramInfoCarriesNoConfiguredKeyOrToken) {
    options_.SetStringOption(260, L"eodhd-token-4711");  // EODHD's token
    options_.SetStringOption(jov::options::ids::kTradierClientSecret, L"tradier-secret-0815");
    AddStatusLine(kMainStatusLog, L"GET /api/real-time/MSFT.US?api_token=eodhd-token-4711&fmt=csv");
    AddStatusLine(kMainStatusLog, L"client_secret=tradier-secret-0815 refused");
    Command(TrayCommand::SendProgramInfo);
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(jov::DataFolder() / "reports")) {
        std::ifstream file(entry.path());
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    ASSERT_NE(text.find("api_token="), std::string::npos) << "the log's lines are in the report";
    EXPECT_EQ(text.find("eodhd-token-4711"), std::string::npos) << text;
    EXPECT_EQ(text.find("tradier-secret-0815"), std::string::npos) << text;
    EXPECT_NE(text.find("api_token=********&fmt=csv"), std::string::npos) << text;
}

}  // namespace

namespace {

TEST_F(FrameCommandsTest, AboutShowsTheVersionAndClosingLetsANewOneOpenAtOnce) {
    Command(TrayCommand::About);
    auto* about = dynamic_cast<CAboutDlg*>(frame_->GetDialog(CHiddenFrame::kAboutDialogId));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->GetBox().GetContent().lines, (std::vector<CString>{L"JOV2 Version 26.1.1", L"64 bit"}));
    EXPECT_EQ(about->GetBox().GetContent().picture.resource, 224u) << "the product logo";
    EXPECT_EQ(about->GetBox().GetContent().picture.cell, -1);
    EXPECT_NE(jov::ui::FindResource(jov::ui::ResourceKind::Image, 224).find(R"(width="194" height="48")"),
              std::string_view::npos);
    Command(TrayCommand::About);
    EXPECT_EQ(frame_->GetDialog(CHiddenFrame::kAboutDialogId), about) << "one box at a time";
    about->SendMessage(WM_CLOSE);
    EXPECT_EQ(frame_->GetDialog(CHiddenFrame::kAboutDialogId), nullptr);
    Command(TrayCommand::About);
    EXPECT_NE(frame_->GetDialog(CHiddenFrame::kAboutDialogId), nullptr);
}

}  // namespace

namespace {

TEST_F(FrameCommandsTest, AddSymbolsRoutesTheTypedSymbolsAndClosingClearsThePointer) {
    options_.GetRealtimeSourceList().AddSource(L"EODHD", L"", L"", 16, 0);
    options_.SetStringOption(19, L"eodhd");
    doc_.m_pDayQuote->started = true;
    Command(TrayCommand::AddSymbols);
    auto* dialog = dynamic_cast<CDlgAddSymbol*>(frame_->GetDialog(CHiddenFrame::kAddSymbolDialogId));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetForm().GetSource(), CString(L"EODHD"));
    dialog->GetFormDialog().SetText(L"msft, aapl");
    EXPECT_EQ(dialog->Apply(), 2);
    EXPECT_EQ(quotes_.asked, (std::vector<std::wstring>{L"16 MSFT", L"16 AAPL"}));
    dialog->GetFormDialog().Close();
    Pump();
    EXPECT_EQ(frame_->GetDialog(CHiddenFrame::kAddSymbolDialogId), nullptr);
}

}  // namespace

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "tests/support/fake_opener.h"
#include "tests/support/test_home.h"

namespace {

TEST_F(FrameCommandsTest, HelpTopicsOpensTheHelpPageBesideTheProgram) {
    std::string opened;
    {
        const jov::test::FakeOpener opener;
        Command(TrayCommand::HelpTopics);
        opened = opener.WaitForOpened();
    }
    EXPECT_EQ(opened, (jov::ProgramFolder() / "help" / "index.html").string());
}

}  // namespace

namespace {

TEST_F(FrameCommandsTest, ProviderWindowsRequeryOrRefreshTheirRowsOnlyWithAWindow) {
    frame_->SendMessage(WM_JOV_EODHD_CHANGED, 1, 0);
    EXPECT_TRUE(log_.empty()) << "no window yet";
    Command(TrayCommand::Portfolio);
    options_.GetHistoricSourceList().AddSource(L"EODHD", L"", L"", 1031, 0);
    FakeUpdater updater;
    doc_.m_pEODHD = &updater;
    Command(TrayCommand::EodhdData);
    frame_->SendMessage(WM_JOV_EODHD_CHANGED, 1, 0);
    frame_->SendMessage(WM_JOV_EODHD_CHANGED, 0, 0);
    frame_->SendMessage(WM_JOV_PORTFOLIO_CHANGED, 0, 0);
    EXPECT_EQ(log_, (Log{"9 requery", "9 rows", "18 requery"}));
}

}  // namespace

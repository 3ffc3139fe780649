// The jovCompanion program as a user runs it on a desktop with a window manager, beside a real
// engine whose EODHD source is a fake on 127.0.0.1: one instance at a time, a portfolio named
// on its command line valued with the fake's price, the grid's rows copied as the user copies
// them.

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings/global_options.h"
#include "platform/win/registry_key.h"
#include "tests/integration/companion_road_support.h"
#include "tests/integration/desktop_engine_road_test.h"
#include "tests/integration/program_process.h"

namespace {

using namespace jov::test::companion;
using jov::test::ProgramProcess;

class CompanionProgramRoadTest : public jov::test::DesktopEngineRoadTest {
  protected:
    void SetUp() override {
        ServeTestSymbol(fake_, price_);
        setenv("JOV_TEST_POLL_SECONDS", "1", 1);
        // The file dialogs' settings stay in memory: no session bus runs here.
        setenv("GSETTINGS_BACKEND", "memory", 1);
        StartEngine(
            JOV_ENGINE_PROGRAM,
            [&](CGlobalOptions& options) {
                ASSERT_TRUE(jov::test::UseMarketHoursClock());
                ASSERT_TRUE(jov::test::TurnSchwabOff());
                options.SetStringOption(904, Wide(fake_.BaseUrl() + "/"));  // the EODHD API host
                options.SetStringOption(260, Wide(kKey));
                options.SetLongOption(250, 1);  // EODHD quotes
                options.SetLongOption(251, 1);  // EODHD history
            },
            true);
        if (IsSkipped() || HasFatalFailure()) return;
        // A symbol typed without a source is asked of EODHD.
        CRegKey companionSettings;
        ASSERT_EQ(companionSettings.Create(HKEY_CURRENT_USER, L"Software\\Vantrell\\jovCompanion\\Settings"),
                  ERROR_SUCCESS);
        companionSettings.SetStringValue(L"DEF_DATASOURCE", L"EODHD");
    }
    void TearDown() override {
        for (std::unique_ptr<ProgramProcess>* program : {&second_, &companion_}) {
            if (!*program) continue;
            (*program)->Signal(SIGKILL);
            (*program)->WaitForExit(std::chrono::seconds(10));
        }
        unsetenv("JOV_TEST_POLL_SECONDS");
        unsetenv("GSETTINGS_BACKEND");
        DesktopEngineRoadTest::TearDown();
    }
    static CString Wide(const std::string& text) {
        return CString(std::wstring(text.begin(), text.end()).c_str());
    }

    std::unique_ptr<ProgramProcess> Start(const std::vector<std::string>& arguments, const char* output) {
        auto program =
            std::make_unique<ProgramProcess>(JOV_COMPANION_PROGRAM, arguments, (home_ / output).string());
        EXPECT_TRUE(program->Started());
        return program;
    }
    std::string CompanionOutput() const { return jov::test::ReadTextFile(home_ / "companion.out"); }
    std::string Story() const {
        std::string story = "companion:\n" + CompanionOutput() + "\nengine:\n" + Output() + "\nrequests:\n";
        for (const jov::test::HttpRequestSeen& request : fake_.Requests()) story += request.target + "\n";
        return story;
    }
    // Selects the grid's first row by a click on its row header and copies it, until the copied
    // text holds every part or the time is up; the last copied text.
    bool CopiedRowHolds(unsigned long frame, const std::vector<std::string>& parts, std::string& copied,
                        std::chrono::seconds limit) {
        int rect[4] = {};
        if (!desktop_.WindowRect(frame, rect)) return false;
        return jov::test::WaitFor(
            [&] {
                desktop_.ClickAt(rect[0] + kRowHeaderX, rect[1] + kFirstRowY, 1);
                desktop_.PressChordHeld({"Control_L", "c"}, 200ms);
                copied = desktop_.ClipboardText(1s).value_or("");
                for (const std::string& part : parts)
                    if (copied.find(part) == std::string::npos) return false;
                return true;
            },
            limit);
    }

    // The first row's header in the frame: below the menu bar, toolbar, tabs and column headers.
    static constexpr int kRowHeaderX = 15;
    static constexpr int kFirstRowY = 116;
    static constexpr int kSymbolX = 70;

    jov::test::FakeHttpServer fake_;
    CLivePrice price_;
    std::unique_ptr<ProgramProcess> companion_;
    std::unique_ptr<ProgramProcess> second_;
};

TEST_F(CompanionProgramRoadTest, OneInstanceRunsAndASecondStartEndsAtOnce) {
    companion_ = Start({}, "companion.out");
    const unsigned long frame = desktop_.FindWindow("Untitled - jovCompanion", 30s);
    ASSERT_NE(frame, 0u) << Story();
    std::this_thread::sleep_for(1s);
    desktop_.SaveScreenshot(frame, jov::test::ReviewShotPath(home_, "companion_start.png"));

    second_ = Start({}, "second.out");
    EXPECT_EQ(second_->WaitForExit(10s), 0) << "the second start ends at once, without a window";
    second_.reset();
    EXPECT_EQ(jov::test::ReadTextFile(home_ / "second.out"), "");
    EXPECT_EQ(desktop_.FindWindow("Untitled - jovCompanion", 2s), frame) << "the first is left as it was";
    EXPECT_EQ(companion_->WaitForExit(100ms), -1) << "still running";
}

TEST_F(CompanionProgramRoadTest, APortfolioOnTheCommandLineIsValuedWithTheEnginesPrice) {
    const std::filesystem::path file = home_ / "road.jvp";
    {
        std::ofstream out(file, std::ios::binary);
        out << "<jovCompanionDataFile>\r\n"
               "   <Grid Title=\"Road\">\r\n"
               "      <ColumnSettings Value=\"\"/>\r\n"
               "      <ColumnWidths Value=\"\"/>\r\n"
               "      <ActiveGrid Value=\"0\"/>\r\n"
               "      <Data Symbol=\"TEST.US\" Source=\"EODHD\" Quantity=\"10\" Price=\"40\" Fees=\"0\" "
               "Date=\"0\" "
               "SellPrice=\"0\" SellFees=\"0\" SellDate=\"0\" AlertHigh=\"0\" AlertLow=\"0\" "
               "AlertTrailingStop=\"0\" "
               "HistoricSymbol=\"\" HistoricSource=\"EODHD\" CustomText1=\"\" CustomValue1=\"0\" "
               "CustomText2=\"\" "
               "CustomValue2=\"0\" EquityType=\"Stock\"/>\r\n"
               "   </Grid>\r\n"
               "</jovCompanionDataFile>\r\n";
    }
    companion_ = Start({file.string()}, "companion.out");
    const unsigned long frame = desktop_.FindWindow("road.jvp - jovCompanion", 30s);
    ASSERT_NE(frame, 0u) << Story();

    // Last Price and Value (10 x 42.50) as the grid shows them.
    std::string copied;
    EXPECT_TRUE(CopiedRowHolds(frame, {"TEST.US", "42.5", "425.00"}, copied, 90s)) << copied << "\n"
                                                                                   << Story();
    desktop_.SaveScreenshot(frame, jov::test::ReviewShotPath(home_, "companion_valued.png"));
    EXPECT_EQ(CompanionOutput().find("JOVD Unable to create"), std::string::npos) << CompanionOutput();
}

TEST_F(CompanionProgramRoadTest, APositionTypedIntoTheEntryRowIsValuedWithTheEnginesPrice) {
    companion_ = Start({}, "companion.out");
    const unsigned long frame = desktop_.FindWindow("Untitled - jovCompanion", 30s);
    ASSERT_NE(frame, 0u) << Story();
    std::this_thread::sleep_for(1s);
    int rect[4] = {};
    ASSERT_TRUE(desktop_.WindowRect(frame, rect));
    // The symbol into the entry row makes a position (the default source); then, back on its row,
    // its quantity six cells to the right. The first key opens the cell's editor, which the rest
    // of the text goes into once it shows.
    desktop_.ClickAt(rect[0] + kSymbolX, rect[1] + kFirstRowY, 1);
    ASSERT_TRUE(desktop_.TypeText("T"));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(desktop_.TypeText("EST.US\n"));
    std::string copied;
    ASSERT_TRUE(CopiedRowHolds(frame, {"TEST.US\t"}, copied, 30s)) << copied;
    for (const char* key : {"Home", "Right", "Right", "Right", "Right", "Right", "Right"}) {
        desktop_.PressChord({key});
        std::this_thread::sleep_for(200ms);
    }
    ASSERT_TRUE(desktop_.TypeText("1"));
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(desktop_.TypeText("0\n"));

    EXPECT_TRUE(CopiedRowHolds(frame, {"TEST.US", "42.5", "425.00"}, copied, 90s)) << copied << "\n"
                                                                                   << Story();
    desktop_.SaveScreenshot(frame, jov::test::ReviewShotPath(home_, "companion_typed.png"));
}

}  // namespace

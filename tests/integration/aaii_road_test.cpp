// The road of an AAII formula: jovsheet with the add-in evaluates jovAAII and jovAAIIDescrip,
// the add-in asks the engine program (started by COM), whose AAII set reads a database that the
// test writes and names in the AAII folder settings.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/settings/global_options.h"
#include "platform/com/com_runtime.h"
#include "platform/win/message_box.h"
#include "platform/win/registry_key.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/support/aaii_database.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::ProgramProcess;

const std::filesystem::path kEngine = JOV_ENGINE_PROGRAM;
constexpr const wchar_t* kSettingsKey = L"Software\\Vantrell JOV\\JOVEng1\\Settings";
constexpr std::int32_t kOptionMainDatabase = 49;
constexpr std::int32_t kOptionAlternateDatabase2 = 64;

class AaiiRoadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = jov::test::TestHome();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        CRegKey settings;
        ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, kSettingsKey), ERROR_SUCCESS);
        settings.SetStringValue(L"TIMESERVERS", L" ");
        // The main database prices AAPL at 100 (first in its list), the second alternate one at
        // 101 (second in its list).
        const auto main = home_ / "aaii-main";
        const auto alternate = home_ / "aaii-alternate";
        jov::test::WriteSampleAaiiDatabase(main, {"AAPL", "MSFT"});
        jov::test::WriteSampleAaiiDatabase(alternate, {"ZZZ", "AAPL"});
        {
            CGlobalOptions options;
            options.Initialize();
            options.SetStringOption(kOptionMainDatabase, CString(main.string().c_str()));
            options.SetStringOption(kOptionAlternateDatabase2, CString(alternate.string().c_str()));
        }
        previous_ = jov::SetMessageBoxHandler([](const jov::MessageBoxRequest&) { return IDOK; });
        ASSERT_EQ(jov::test::RegisterEngineForCom(kEngine, home_), S_OK);
    }
    void TearDown() override {
        jov::SetMessageBoxHandler(previous_);
        if (pid_t engine = jov::test::RegisteredEnginePid(home_); engine > 0) jov::test::EndEngine(engine);
        CoUninitialize();
    }

    std::filesystem::path home_;
    jov::MessageBoxHandler previous_;
};

TEST_F(AaiiRoadTest, FormulasAnswerFromTheDatabasesOfTheirSources) {
    // The cells show the RTD placeholder until the engine's answers arrive; the watch prints
    // each cell again as its value comes.
    ProgramProcess jovsheet(
        JOVSHEET_PROGRAM,
        {"--watch", "=jovAAII(\"AAPL\", \"LastPrice\", 0, 0)", "=jovAAIIDescrip(\"SharesAveQ_X\", 3)",
         "=jovAAII(\"AAPL\", \"LastPrice\", 0, 2)", "=jovAAII(\"NOBODY\", \"LastPrice\", 0, 0)"});
    const std::vector<std::string> expected = {"A1\t100", "A2\tShares Average Qtr 3", "A3\t101", "A4\t#N/A"};
    auto allShown = [&] {
        const std::string output = "\n" + jovsheet.OutputSoFar();
        for (const std::string& line : expected)
            if (output.find("\n" + line + "\n") == std::string::npos) return false;
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!allShown() && std::chrono::steady_clock::now() < deadline)
        jovsheet.ReadLine(std::chrono::seconds(1));
    EXPECT_TRUE(allShown()) << "A1 the main database's price, A2 the description, A3 database 2 through "
                               "source 2002, A4 an unknown ticker; shown:\n"
                            << jovsheet.OutputSoFar() << jovsheet.ErrorSoFar();
    jovsheet.Signal(SIGTERM);
    const int status = jovsheet.WaitForExit(std::chrono::seconds(10));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace

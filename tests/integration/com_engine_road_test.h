#pragma once
// The ground of the road tests that type formulas into jovsheet with the engine started by COM:
// a fresh home, the engine's settings stored before it starts (no time servers, the test CA),
// message boxes answered, and the engine ended afterwards.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/settings/global_options.h"
#include "platform/com/com_runtime.h"
#include "platform/win/message_box.h"
#include "platform/win/registry_key.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/support/peers/test_certificates.h"
#include "tests/support/test_home.h"

namespace jov::test {

class ComEngineRoadTest : public ::testing::Test {
  protected:
    // Stores the settings `store` writes, then registers the engine for COM.
    void StartEngine(const std::filesystem::path& engine, const std::function<void(CGlobalOptions&)>& store) {
        home_ = TestHome();
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        CRegKey settings;
        ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\JOVEng1\\Settings"),
                  ERROR_SUCCESS);
        settings.SetStringValue(L"TIMESERVERS", L" ");
        {
            CGlobalOptions options;
            options.Initialize();
            options.SetStringOption(909, CString(TestPki().caFile.string().c_str()));  // the CA bundle
            store(options);
        }
        previous_ = SetMessageBoxHandler([](const MessageBoxRequest&) { return IDOK; });
        ASSERT_EQ(RegisterEngineForCom(engine, home_, engineEnvironment_), S_OK);
        started_ = true;
    }
    void TearDown() override {
        if (!started_) return;
        SetMessageBoxHandler(previous_);
        if (pid_t engine = RegisteredEnginePid(home_); engine > 0) EndEngine(engine);
        CoUninitialize();
    }

    static CString Wide(const std::string& text) {
        return CString(std::wstring(text.begin(), text.end()).c_str());
    }
    static bool Shows(const std::string& output, const std::string& line) {
        return ("\n" + output + "\n").find("\n" + line + "\n") != std::string::npos;
    }
    // Reads the watch's lines until the line shows (or the time is up).
    static bool WaitForShown(ProgramProcess& watch, const std::string& line, std::chrono::seconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!Shows(watch.OutputSoFar(), line) && std::chrono::steady_clock::now() < deadline)
            watch.ReadLine(std::chrono::seconds(1));
        return Shows(watch.OutputSoFar(), line);
    }
    static void EndWatch(ProgramProcess& watch) {
        watch.Signal(SIGTERM);
        const int status = watch.WaitForExit(std::chrono::seconds(10));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::string EngineLog() const { return ReadTextFile(home_ / "engine.out"); }
    // What the sheet showed, its errors and the engine's output: the story of a failed road.
    std::string WatchDiagnosis(ProgramProcess& watch) const {
        return "jovsheet:\n" + watch.OutputSoFar() + "\n[stderr]\n" + watch.ErrorSoFar() + "\nengine:\n" +
               EngineLog();
    }
    // Ends the engine COM started and waits until it is gone.
    void EndStartedEngine() {
        const pid_t engine = RegisteredEnginePid(home_);
        if (engine <= 0) return;
        kill(engine, SIGTERM);
        EXPECT_TRUE(WaitFor([&] { return ProcessGone(engine); }));
    }
    // Before the line first showed, the cell (such as "A1") showed nothing but the sheet's
    // placeholder or the pending 0.
    static void ExpectOnlyPendingBefore(const std::string& watchOutput, const std::string& cell,
                                        const std::string& line) {
        const std::string output = "\n" + watchOutput;
        const std::string before = output.substr(0, output.find("\n" + line + "\n"));
        const std::string start = "\n" + cell + "\t";
        for (std::size_t at = before.find(start); at != std::string::npos; at = before.find(start, at + 1)) {
            const std::size_t from = at + start.size();
            const std::string value = before.substr(from, before.find('\n', from) - from);
            EXPECT_TRUE(value == "0" || value == "#jov") << output;
        }
    }
    // Runs the step (sending a trade, say) once a second until the line shows or the time is up,
    // as a live market goes on sending until the sheet shows it.
    static bool WaitForShownRepeating(ProgramProcess& watch, const std::string& line,
                                      std::chrono::seconds limit, const std::function<void()>& step) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!Shows(watch.OutputSoFar(), line) && std::chrono::steady_clock::now() < deadline) {
            step();
            watch.ReadLine(std::chrono::seconds(1));
        }
        return Shows(watch.OutputSoFar(), line);
    }

    std::filesystem::path home_;
    // Variables set for the engine alone, before StartEngine.
    EnvironmentList engineEnvironment_;
    MessageBoxHandler previous_;
    bool started_ = false;
};

}  // namespace jov::test

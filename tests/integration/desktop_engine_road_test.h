#pragma once
// The ground of the road tests that run the engine on a virtual desktop, for its tray and hot
// keys: a fresh home, the engine's settings stored before it starts (no time servers, the test
// CA), the engine in the foreground with its output in a file, a jovsheet watch that formulas
// are typed into, and the engine killed afterwards.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/options/global_options.h"
#include "engine/options/option_ids.h"
#include "platform/win/registry_key.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/support/desktop/virtual_desktop.h"
#include "tests/support/peers/test_certificates.h"
#include "tests/support/test_home.h"

namespace jov::test {

class DesktopEngineRoadTest : public ::testing::Test {
  protected:
    // A fresh home and the desktop; false when Xvfb cannot run here.
    bool StartDesktop() {
        home_ = TestHome();
        return desktop_.Start(true);
    }
    // Stores the settings `store` writes, then starts the engine and waits for its tray icon.
    void StartEngine(const std::string& engine, const std::function<void(CGlobalOptions&)>& store) {
        CRegKey settings;
        ASSERT_EQ(settings.Create(HKEY_CURRENT_USER, L"Software\\Vantrell JOV\\JOVEng1\\Settings"), ERROR_SUCCESS);
        settings.SetStringValue(L"TIMESERVERS", L" ");
        {
            CGlobalOptions options;
            options.Initialize();
            SetGlobalOptions(&options);
            options.SetStringOption(options::ids::kCaBundle, CString(TestPki().caFile.string().c_str()));
            store(options);
            SetGlobalOptions(nullptr);
        }
        engine_ = std::make_unique<ProgramProcess>(engine, std::vector<std::string>{}, (home_ / "engine.out").string());
        ASSERT_TRUE(engine_->Started());
        ASSERT_TRUE(desktop_.WaitForTrayIcons(1, std::chrono::seconds(20))) << Output();
    }
    void TearDown() override {
        watch_.reset();
        if (engine_) {
            engine_->Signal(SIGKILL);
            engine_->WaitForExit(std::chrono::seconds(10));
        }
    }
    // The account command as the user gives it: the hot key, pressed until the engine (whose
    // hot keys come a little after its icon) has asked what `asked` looks for.
    bool PressAccountKeyUntil(const std::function<bool()>& asked, std::chrono::seconds limit) {
        return WaitFor(
            [&] {
                if (asked()) return true;
                desktop_.PressChord({"Control_L", "Alt_L", "Shift_L", "z"});
                return false;
            },
            limit);
    }
    void StartWatch(const std::string& sheet) {
        watch_ = std::make_unique<ProgramProcess>(sheet, std::vector<std::string>{"--watch"});
        ASSERT_TRUE(watch_->Started());
    }
    std::string Output() const { return ReadTextFile(home_ / "engine.out"); }
    // Reads the watch's lines until the line has shown (in any order among the others).
    bool Shown(const std::string& line, std::chrono::seconds limit) {
        const auto shows = [&] {
            return ("\n" + watch_->OutputSoFar() + "\n").find("\n" + line + "\n") != std::string::npos;
        };
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!shows() && std::chrono::steady_clock::now() < deadline) watch_->ReadLine(std::chrono::seconds(1));
        return shows();
    }

    std::filesystem::path home_;
    VirtualDesktop desktop_;
    std::unique_ptr<ProgramProcess> engine_;
    std::unique_ptr<ProgramProcess> watch_;
};

}  // namespace jov::test

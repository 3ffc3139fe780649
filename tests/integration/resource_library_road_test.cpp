// The engine started as a user starts it: with the resource library beside it the engine loads
// it quietly; from a folder without it the engine still starts, and its status log names the
// missing library.

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "common/client/engine_ids.h"
#include "platform/com/com_runtime.h"
#include "tests/integration/engine_harness.h"
#include "tests/integration/program_process.h"
#include "tests/support/test_home.h"

namespace {

using jov::test::ReadTextFile;
using jov::test::WaitFor;
using std::chrono::milliseconds;

const std::filesystem::path kEngine = JOV_ENGINE_PROGRAM;
constexpr const char* kMissingLine =
    "libjovXtras.so was not found: the grids show no sort and filter menus or images.";

// The engine's folder without the resource library: the program itself (its own folder is where
// it looks for libraries) beside links to everything else it loads.
std::filesystem::path FolderWithoutResourceLibrary(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const auto& entry : std::filesystem::directory_iterator(kEngine.parent_path())) {
        const std::filesystem::path name = entry.path().filename();
        if (name == "libjovXtras.so" || name == kEngine.filename()) continue;
        std::filesystem::create_symlink(entry.path(), folder / name);
    }
    // A second name of the program's file (no copy of its size), unless the folders lie on
    // different file systems.
    const std::filesystem::path program = folder / kEngine.filename();
    std::error_code linkFailed;
    std::filesystem::create_hard_link(kEngine, program, linkFailed);
    if (linkFailed) std::filesystem::copy_file(kEngine, program);
    return program;
}

// Runs the engine in the foreground until it has registered itself (after loading its
// libraries), then stops it; its output.
std::string StartAndStop(const std::filesystem::path& program, const std::filesystem::path& output) {
    jov::test::ProgramProcess engine(program.string(), {}, output.string());
    EXPECT_TRUE(engine.Started());
    EXPECT_TRUE(WaitFor([&] {
        std::filesystem::path registered;
        return SUCCEEDED(jov::com::LocalServerPath(CLSID_jovEng1Document, registered)) &&
               registered == program;
    })) << ReadTextFile(output);
    engine.Signal(SIGTERM);
    EXPECT_NE(engine.WaitForExit(milliseconds(20000)), -1);
    return ReadTextFile(output);
}

TEST(ResourceLibraryRoadTest, TheEngineLoadsTheLibraryBesideItAndRunsWithoutItSayingSo) {
    const std::filesystem::path home = jov::test::TestHome();
    const std::string withLibrary = StartAndStop(kEngine, home / "with.out");
    EXPECT_EQ(withLibrary.find("was not found"), std::string::npos) << withLibrary;

    const std::filesystem::path alone = FolderWithoutResourceLibrary(home / "alone");
    const std::string without = StartAndStop(alone, home / "without.out");
    EXPECT_NE(without.find(kMissingLine), std::string::npos) << without;
}

}  // namespace

#include "fuzz/fuzz_home.h"

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/shutdown_wait.h"
#include "engine/quotes/options_quote_settings.h"
#include "engine/settings/option_ids.h"
#include "fuzz/fuzz_temp_home.h"
#include "platform/win/clock.h"
#include "platform/win/message_box.h"

namespace jov::fuzz {

namespace {

const std::string& HomeFolder() { return FuzzTemporaryHome(); }

}  // namespace

CGlobalOptions& FuzzHome() {
    static CGlobalOptions* options = [] {
        FuzzTemporaryHome();
        // A reader that asked the network by mistake is refused at once on the loopback, never
        // sent to a provider's real host.
        for (const char* name : {"ALL_PROXY", "all_proxy", "http_proxy", "https_proxy", "HTTPS_PROXY"})
            setenv(name, "http://127.0.0.1:9", 1);
        unsetenv("no_proxy");
        unsetenv("NO_PROXY");
        jov::SetMessageBoxHandler([](const jov::MessageBoxRequest&) { return IDOK; });
        // Waits a reader asks for (rate limits, quota resets) pass at once: the clock stands still
        // and each wait moves it on by the wait's length, as in the tests.
        jov::Clock::SetFixed(std::chrono::system_clock::now());
        SetShutdownWaitObserver([](std::chrono::milliseconds wait) { jov::Clock::Advance(wait); });
        auto* made = new CGlobalOptions;
        made->Initialize();
        made->SetStringOption(jov::options::ids::kTimeServers, L" ");  // no clock check over the network
        made->BuildSourceLists();
        SetGlobalOptions(made);
        InstallQuoteSettings(*made);  // what quote sets and records read of the settings
        return made;
    }();
    return *options;
}

std::filesystem::path FuzzHomeFolder() {
    FuzzHome();
    return HomeFolder();
}

void EmptyFolderOf(std::int32_t folderOptionId) {
    const std::string folder = FuzzHome().GetStringOption(folderOptionId).ToUtf8();
    // Only a folder inside the fuzzing home: a setting never sends this anywhere else.
    if (folder.empty() || HomeFolder().empty() || folder.rfind(HomeFolder() + "/", 0) != 0) return;
    // The files only: the folders stay for the next input (removing and making folders again
    // costs more than the reader's run).
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
        if (entry.is_regular_file(ignored)) std::filesystem::remove(entry.path(), ignored);
}

}  // namespace jov::fuzz

// config.jov as the engine loads it at start and saves it at exit: the quote sets read from
// whatever the file holds, with the engine's own settings, and written back.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/options/global_options.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/options_quote_settings.h"
#include "platform/win/file.h"
#include "platform/win/message_box.h"

namespace {

IQuoteSettings* settings = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A home of its own: the settings and the data folder of this run.
    std::string home = (std::filesystem::temp_directory_path() / "jov-fuzz-XXXXXX").string();
    if (!mkdtemp(home.data())) return 1;
    setenv("JOV_HOME", home.c_str(), 1);
    jov::SetMessageBoxHandler([](const jov::MessageBoxRequest&) { return IDOK; });
    static CGlobalOptions options;
    options.Initialize();
    options.BuildSourceLists();
    SetGlobalOptions(&options);
    settings = &InstallQuoteSettings(options);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!settings) LLVMFuzzerInitialize(nullptr, nullptr);
    {
        CFile file;
        if (!settings->OpenEngineDataFile(L"config.jov", file, kDataFileWrite)) return 0;
        file.Write(data, static_cast<UINT>(size));
        file.Close();
    }
    CDayQuoteThread quotes;
    quotes.LoadOrSaveConfig(0);
    quotes.LoadOrSaveConfig(1);
    return 0;
}

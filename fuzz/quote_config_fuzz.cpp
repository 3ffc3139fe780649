// config.jov as the engine loads it at start and saves it at exit: the quote sets read from
// whatever the file holds, with the engine's own settings, and written back.

#include <cstddef>
#include <cstdint>

#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/quote_settings.h"
#include "fuzz/fuzz_home.h"
#include "platform/win/file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzHome();
    {
        CFile file;
        if (!GetQuoteSettings()->OpenEngineDataFile(L"config.jov", file, kDataFileWrite)) return 0;
        file.Write(data, static_cast<UINT>(size));
        file.Close();
    }
    CDayQuoteThread quotes;
    quotes.LoadOrSaveConfig(0);
    quotes.LoadOrSaveConfig(1);
    return 0;
}

// A portfolio file (.jvp) as the companion opens it: the tabs, layouts and rows read from
// whatever the file holds, then saved and read again. What one save writes, the next load and
// save give back unchanged.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "companion/core/files/portfolio_file.h"
#include "companion/core/files/portfolio_model.h"
#include "companion/core/settings/global_options_companion.h"
#include "fuzz/fuzz_temp_home.h"

namespace {

// The companion's options over a registry of its own, in a home folder of its own.
const CGlobalOptionsCompanion& FuzzOptions() {
    static const CGlobalOptionsCompanion* options = [] {
        jov::fuzz::FuzzTemporaryHome();
        auto* made = new CGlobalOptionsCompanion;
        made->Initialize();
        made->BuildSourceLists();
        return made;
    }();
    return *options;
}

std::filesystem::path InHome(const char* name) {
    return std::filesystem::path(jov::fuzz::FuzzTemporaryHome()) / name;
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Saves the document and loads the file again into `loaded`; the saved bytes.
std::string SaveAndLoad(const CPortfolioDocument& document, CPortfolioDocument& loaded) {
    const std::filesystem::path path = InHome("saved.jvp");
    if (!SavePortfolioFile(document, CString(path.wstring()))) __builtin_trap();
    if (!LoadPortfolioFile(loaded, CString(path.wstring()), FuzzOptions(), nullptr)) __builtin_trap();
    return ReadBytes(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CGlobalOptionsCompanion& options = FuzzOptions();
    const std::filesystem::path path = InHome("opened.jvp");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CPortfolioDocument document;
    if (!LoadPortfolioFile(document, CString(path.wstring()), options, [](const CString&) {})) return 0;
    CPortfolioDocument first;
    CPortfolioDocument second;
    const std::string written = SaveAndLoad(document, first);
    if (SaveAndLoad(first, second) != written) __builtin_trap();
    return 0;
}

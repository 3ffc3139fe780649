#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

#include "common/settings/registry_key.h"
#include "engine/settings/global_options.h"
#include "tests/support/test_home.h"

namespace {

namespace fs = std::filesystem;

// The Norgate data updater's own registry values.
void RegisterUpdater(int installed, const CString& installPath) {
    CRegistryKey key;
    ASSERT_EQ(key.Open(L"Software\\NDU\\norgate", 1), 1);
    ASSERT_EQ(key.WriteInt(L"nduInstalled", installed), 1);
    ASSERT_EQ(key.WriteString(L"InstallPath", installPath), 1);
}

// An install folder whose data-access library carries the version (a version resource's fixed
// file information at a 4-byte boundary).
CString InstallFolderWithLibrary(std::uint16_t major, std::uint16_t minor, std::uint16_t build,
                                 std::uint16_t revision) {
    const fs::path folder = jov::test::TestHome() / "Norgate";
    fs::create_directories(folder / "bin");
    std::vector<std::uint8_t> bytes(512, 0);
    auto word = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    word(200, 0xFEEF04BD);
    word(204, 0x00010000);
    word(208, static_cast<std::uint32_t>(major) << 16 | minor);
    word(212, static_cast<std::uint32_t>(build) << 16 | revision);
    std::ofstream(folder / "bin" / "NorgateData.DataAccess.API.dll", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return CString(folder.wstring());
}

std::unique_ptr<CGlobalOptions> LoadedOptions() {
    auto options = std::make_unique<CGlobalOptions>();
    options->Initialize();
    return options;
}

TEST(NorgateInstallation, NoUpdaterKeyLeavesEverythingAsBuilt) {
    auto options = LoadedOptions();
    EXPECT_EQ(options->GetLongOption(223), 0);
    EXPECT_EQ(options->GetStringOption(224), CString());
    EXPECT_TRUE(options->IsNorgateVersionOk());
    EXPECT_EQ(options->GetNorgateLoader(), nullptr);
}

TEST(NorgateInstallation, FolderWithoutTheLibraryIsNoInstallation) {
    const fs::path empty = jov::test::TestHome() / "empty";
    fs::create_directories(empty);
    RegisterUpdater(1, CString(empty.wstring()));
    auto options = LoadedOptions();
    EXPECT_EQ(options->GetLongOption(223), 0);
    EXPECT_EQ(options->GetStringOption(224), CString(empty.wstring()));
    EXPECT_EQ(options->GetNorgateLoader(), nullptr);
    EXPECT_TRUE(options->IsNorgateVersionOk());
}

TEST(NorgateInstallation, EmptyInstallPathIsNoInstallation) {
    RegisterUpdater(1, L"");
    auto options = LoadedOptions();
    EXPECT_EQ(options->GetLongOption(223), 0);
    EXPECT_EQ(options->GetNorgateLoader(), nullptr);
}

TEST(NorgateInstallation, TheOneSupportedVersionMakesTheLoader) {
    // nduInstalled 0 does not matter once the library checks out.
    RegisterUpdater(0, InstallFolderWithLibrary(4, 2, 2, 7));
    auto options = LoadedOptions();
    EXPECT_EQ(options->GetLongOption(223), 1);
    EXPECT_TRUE(options->IsNorgateVersionOk());
    CPDUDLLLoader* loader = options->GetNorgateLoader();
    ASSERT_NE(loader, nullptr);
    EXPECT_STREQ(loader->GetFileName(), L"jovpdu.dll");
    EXPECT_EQ(loader->GetLoadCount(), 0);
    // The bridge is not installed here: its calls do nothing and the caller's values stay.
    EXPECT_EQ(loader->GetHandle(), nullptr);
    int answer = -1;
    EXPECT_FALSE(loader->Call(CPDUDLLLoader::TestConnection, &answer));
    EXPECT_EQ(answer, -1);
}

TEST(NorgateInstallation, OtherVersionsClearTheVersionFlag) {
    const struct {
        std::uint16_t major, minor, build;
    } versions[] = {{4, 2, 3}, {4, 3, 2}, {5, 2, 2}, {0, 0, 0}};
    for (const auto& v : versions) {
        RegisterUpdater(1, InstallFolderWithLibrary(v.major, v.minor, v.build, 0));
        auto options = LoadedOptions();
        EXPECT_EQ(options->GetLongOption(223), 0) << v.major << "." << v.minor << "." << v.build;
        EXPECT_FALSE(options->IsNorgateVersionOk()) << v.major << "." << v.minor << "." << v.build;
        EXPECT_EQ(options->GetNorgateLoader(), nullptr);
    }
}

}  // namespace

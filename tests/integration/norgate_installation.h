#pragma once
// A test Norgate installation for the engine programs the road tests start: the updater's
// registry values and its data-access library of the one supported version (4.2.2), as a Norgate
// installation leaves them, and the fake bridge library found by its name (libjovpdu.so on the
// library path the child processes inherit).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/settings/registry_key.h"
#include "tests/support/norgate/fake_norgate_data.h"
#include "tests/support/test_home.h"

namespace jov::test {

inline void InstallFakeNorgate() {
    namespace fs = std::filesystem;
    const fs::path folder = TestHome() / "Norgate";
    fs::create_directories(folder / "bin");
    std::vector<std::uint8_t> bytes(512, 0);
    auto word = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    word(200, 0xFEEF04BD);  // the fixed file information of a version resource
    word(204, 0x00010000);
    word(208, 4u << 16 | 2u);
    word(212, 2u << 16);
    std::ofstream(folder / "bin" / "NorgateData.DataAccess.API.dll", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    CRegistryKey key;
    ASSERT_EQ(key.Open(L"Software\\NDU\\norgate", 1), 1);
    ASSERT_EQ(key.WriteInt(L"nduInstalled", 1), 1);
    ASSERT_EQ(key.WriteString(L"InstallPath", CString(folder.wstring().c_str())), 1);
    const char* previous = std::getenv("LD_LIBRARY_PATH");
    const std::string path =
        CFakeNorgateData::LibraryFolder() + (previous ? ":" + std::string(previous) : "");
    setenv("LD_LIBRARY_PATH", path.c_str(), 1);
}

}  // namespace jov::test

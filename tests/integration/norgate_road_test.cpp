// The road of Norgate data as a user walks it in jovsheet: the engine started by COM on a test
// Norgate installation, with the fake bridge library found by its name (libjovpdu.so on the
// library path). The Norgate thread mirrors the fake's databases; the name comes from the US
// table, the close through the bridge's threaded history functions, the membership from the
// constituents table.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "common/options/registry_key.h"
#include "tests/integration/com_engine_road_test.h"
#include "tests/support/norgate/fake_norgate_data.h"

namespace {

using jov::test::ProgramProcess;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The Norgate updater's registry values and its data-access library of the one supported
// version (4.2.2), as a Norgate installation leaves them.
void InstallNorgate() {
    const fs::path folder = jov::test::TestHome() / "Norgate";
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
}

class NorgateRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    void SetUp() override {
        CFakeNorgateData data;
        data.Initialised("Fake Norgate Road 2.1").Database(2, 45001.0).Database(3, 45000.0);
        data.Asset(3, 900, "$SPX", "S&P 500");
        data.Asset(2, 101, "MSFT", "Microsoft Corporation", {{"exchange", "NASDAQ"}});
        data.Asset(2, 102, "AAPL", "Apple Inc");
        data.Line("indexlist", {{"symbol", "$SPX"}, {"id", "900"}, {"kind", "2"}, {"current", "1"}});
        data.Line("member", {{"id", "101"}, {"symbol", "MSFT"}});
        data.Line("bar", {{"asset", "101"}, {"date", "45351"}, {"close", "407.25"}, {"volume", "1000"}});
        data.Line("bar", {{"asset", "101"}, {"date", "45352"}, {"close", "415.5"}, {"volume", "1200"}});
        data.Write();
        InstallNorgate();
        // The bridge is found by its library name, as the real one is.
        const char* previous = std::getenv("LD_LIBRARY_PATH");
        const std::string path = CFakeNorgateData::LibraryFolder() + (previous ? ":" + std::string(previous) : "");
        setenv("LD_LIBRARY_PATH", path.c_str(), 1);
        StartEngine(JOV_ENGINE_PROGRAM, [](CGlobalOptions&) {});
    }
    std::string Diagnosis(ProgramProcess& watch) const {
        return "jovsheet:\n" + watch.OutputSoFar() + "\n[stderr]\n" + watch.ErrorSoFar() + "\nengine:\n" +
               EngineLog();
    }
};

}  // namespace

TEST_F(NorgateRoadTest, NameCloseAndIndexMembershipComeThroughTheBridge) {
    ProgramProcess watch(JOVSHEET_PROGRAM, {"--watch", "=jovhName(\"MSFT\", \"NORGATE-US\")",
                                            "=jovhClose(\"MSFT\", 45352, \"NORGATE-US\")",
                                            "=jovhIsMemberOfIndex(\"MSFT\", \"$SPX\", 0, \"NORGATE-US\")"});
    ASSERT_TRUE(WaitForShown(watch, "A1\tMicrosoft Corporation", 60s)) << Diagnosis(watch);
    EXPECT_TRUE(WaitForShown(watch, "A3\t1", 30s)) << Diagnosis(watch);
    EXPECT_TRUE(WaitForShown(watch, "A2\t415.5", 30s)) << Diagnosis(watch);
    EndWatch(watch);
    EXPECT_NE(EngineLog().find("Norgate Interface Connected - Fake Norgate Road 2.1"), std::string::npos)
        << EngineLog();
}

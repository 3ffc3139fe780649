// The host's RTD function reaching the bridge through COM: the RTD client of the Excel layer with
// the COM server factory subscribes a cell to a bridge topic, and the bridge's notices bring the
// stand-in engine's price into the cell. The host thread enters no apartment: the notices arrive
// on COM's threads, as the host's wait for updates expects.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/com/tests/fixtures/child_process.h"
#include "platform/excel/com_rtd_server.h"
#include "platform/excel/rtd_client.h"

namespace {

using jov::excel::ExcelValue;

std::string Home() {
    const char* home = std::getenv("JOV_HOME");
    return home ? home : ".";
}

std::string EngineLog() {
    std::ifstream in(Home() + "/engine.log");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteQuote(const std::string& symbol, double price) {
    const std::string file = Home() + "/quote_" + symbol;
    std::ofstream(file + ".tmp") << price << "\n";
    std::rename((file + ".tmp").c_str(), file.c_str());
}

class HostRtdTest : public ::testing::Test {
  protected:
    void SetUp() override {
        jov::com::test::ChildProcess bridge(BRIDGE_PATH, {"/RegServer"});
        ASSERT_EQ(WEXITSTATUS(bridge.Wait()), 0);
        jov::com::test::ChildProcess engine(FAKE_ENGINE_PATH, {"/RegServer"});
        ASSERT_EQ(WEXITSTATUS(engine.Wait()), 0);
        client.SetFactory(&jov::excel::CreateComRtdServer);
    }

    // Waits for notices and refreshes until the cell's topic has the value.
    bool WaitForCell(const jov::excel::CellAddress& cell, const std::vector<std::wstring>& topics,
                     const ExcelValue& expected) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            if (!client.WaitForUpdate(std::chrono::milliseconds(200))) continue;
            const auto changed = client.Refresh();
            if (!changed.count(cell)) continue;
            if (client.Subscribe(L"jov2Bridge.Bridge", L"", topics, cell) == expected) return true;
        }
        return false;
    }

    jov::excel::RtdClient client;
};

TEST_F(HostRtdTest, CellFollowsTheBridgesQuote) {
    WriteQuote("IBM", 187.25);
    const jov::excel::CellAddress control{1, 1, 1};
    const jov::excel::CellAddress cell{1, 2, 1};
    client.Subscribe(L"jov2Bridge.Bridge", L"", {L"-999", L"FromExcel", L"FromExcel", L"7", L"1000", L"0"},
                     control);
    const std::vector<std::wstring> topics{L"100", L"IBM", L"FMP"};
    EXPECT_EQ(client.Subscribe(L"jov2Bridge.Bridge", L"", topics, cell), ExcelValue::Number(-986732145.0));
    ASSERT_TRUE(WaitForCell(cell, topics, ExcelValue::Number(187.25))) << EngineLog();
    WriteQuote("IBM", 188.5);
    ASSERT_TRUE(WaitForCell(cell, topics, ExcelValue::Number(188.5))) << EngineLog();
    client.Shutdown();
}

TEST_F(HostRtdTest, UnknownServerGivesNotAvailable) {
    EXPECT_EQ(client.Subscribe(L"No.Such.Server", L"", {L"100"}, {1, 1, 1}), ExcelValue::Error(42));
}

}  // namespace

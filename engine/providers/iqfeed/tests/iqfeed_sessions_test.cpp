// The admin and lookup sessions against a fake IQFeed client on 127.0.0.1.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/providers/iqfeed/iqfeed_client.h"
#include "engine/providers/iqfeed/iqfeed_connect_admin.h"
#include "engine/providers/iqfeed/iqfeed_connect_lookup.h"
#include "engine/providers/iqfeed/iqfeed_helper_functions.h"
#include "engine/providers/iqfeed/iqfeed_lookup_tables.h"
#include "engine/providers/iqfeed/tests/iqfeed_test_client.h"
#include "platform/win/message_box.h"
#include "platform/win/text_convert.h"
#include "tests/support/process_table.h"

namespace jov::test {
namespace {

// Collects the text of each message box and answers it with OK, so that a warning neither blocks
// the run nor goes unnoticed.
class IQFeedSessionTest : public IQFeedClientTest {
  protected:
    IQFeedSessionTest() {
        // The handler captures the fixture, which is why the destructor has to put the previous
        // one back.
        previous = SetMessageBoxHandler([this](const MessageBoxRequest& box) {
            boxes.push_back(box.text);
            return IDOK;
        });
    }
    ~IQFeedSessionTest() override { SetMessageBoxHandler(previous); }

    // Connects an admin session on its own list and pumps until the client reported.
    CIQFeedConnectAdmin* ConnectAdmin(CCurlMultiList& list) {
        // The list is set before Connect, because pumping that same list is what moves the session
        // forward until it has a status.
        auto* admin = new CIQFeedConnectAdmin;
        admin->m_pMultiList = &list;
        admin->Connect();
        EXPECT_TRUE(PumpUntil(list, [&] { return admin->HasStatus(); }));
        return admin;
    }

    MessageBoxHandler previous;
    std::vector<CString> boxes;
};

TEST_F(IQFeedSessionTest, AdminRegistersAndFollowsTheClientStatus) {
    CCurlMultiList list;
    CIQFeedConnectAdmin* admin = ConnectAdmin(list);
    // The registration goes out exactly so, after the transport's request line.
    const auto received = client.Admin().ReceivedLines();
    // The two registration lines are looked up from the end, as other lines come before them.
    // Without enough lines the unsigned size() - 2 could wrap around, so the test stops here
    // first.
    ASSERT_GE(received.size(), 4u);
    EXPECT_EQ(received[received.size() - 2], "S,REGISTER CLIENT APP,JOV,26.1");
    EXPECT_EQ(received[received.size() - 1], "S,SET CLIENT NAME,JOV");
    EXPECT_TRUE(admin->IsConnected());
    EXPECT_EQ(admin->clientVersion, L"6.1.0.20");
    EXPECT_EQ(admin->maxSymbols, 1300);
    // Option 53 becomes 1 once the client's version is accepted; the old-client test below expects
    // it to stay 0.
    EXPECT_EQ(options->GetLongOption(53), 1);
    EXPECT_EQ(options->GetLongOption(114), 10);
    EXPECT_TRUE(boxes.empty());
    for (const wchar_t* line :
         {L"Connect to IQFeed (already running)", L"IQConnect Running", L"Registering client...",
          L"IQFEED response: Connected", L"IQConnect Version: 6.1.0.20", L"Max Symbols: 1300 (active 2)",
          L"Market Time: Dec 18 09:31:02", L"Initialized for IQConnect 6.2"})
        EXPECT_TRUE(LogHas(7, line)) << jov::Utf8FromWide(line);

    // A status of another length is reported and clears the connected flag; one of the same
    // length is not reported again.
    client.SetStatus("Not Connected");
    client.SendStats();
    ASSERT_TRUE(PumpUntil(list, [&] { return !admin->IsConnected(); }));
    EXPECT_TRUE(LogHas(7, L"IQFEED response: Not Connected"));
    client.SetStatus("Not Connectex");
    client.SendStats();
    // The log cannot be used to wait here, since this change is not written to it. "Not Connected"
    // and "Not Connectex" both have 13 characters, so only the stored text shows that the second
    // status arrived.
    ASSERT_TRUE(PumpUntil(list, [&] { return admin->status == L"Not Connectex"; }));
    EXPECT_FALSE(LogHas(7, L"IQFEED response: Not Connectex"));
}

TEST_F(IQFeedSessionTest, AnOldClientRaisesTheWarningAndIsNotAccepted) {
    // Has to be set before connecting, because the version is judged from the first status the
    // client reports.
    client.SetClientVersion("5.1.0.2");
    CCurlMultiList list;
    ConnectAdmin(list);
    // Exactly one box is expected: the warning must appear, and must not be repeated.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_GE(boxes[0].Find(L"IQConnect Version Detected: 5.1.0.2"), 0);
    EXPECT_EQ(options->GetLongOption(53), 0);
}

// The first 40 bytes have no line end, so they are kept and the old status stays in force. The
// rest completes the line, which is then handled and removed from the buffer, leaving a length of
// 0.
TEST_F(IQFeedSessionTest, AStatsLineSplitAcrossChunksIsHandledOnce) {
    CCurlMultiList list;
    CIQFeedConnectAdmin* admin = ConnectAdmin(list);
    client.SetStatus("Not Connected");
    const std::string line = client.StatsLine() + "\r\n";
    client.Admin().BroadcastRaw(line.substr(0, 40));
    // Waiting for buffered bytes proves that the first part has arrived; otherwise the next check
    // could pass simply because nothing had been received yet.
    ASSERT_TRUE(PumpUntil(list, [&] { return admin->ResponseLength() > 0; }));
    EXPECT_TRUE(admin->IsConnected());
    client.Admin().BroadcastRaw(line.substr(40));
    ASSERT_TRUE(PumpUntil(list, [&] { return !admin->IsConnected(); }));
    EXPECT_EQ(admin->ResponseLength(), 0);
}

TEST_F(IQFeedSessionTest, LookupsLoadTheFourLists) {
    CCurlMultiList list;
    // Makes the list gather finished sessions in m_finished, where each round expects to find its
    // own.
    list.m_bCollect = true;
    // Each kind gets a session of its own, run to its end before the next starts. This fixes the
    // order of the commands checked after the loop.
    for (int kind : {CIQFeedConnectLookup::kListedMarkets, CIQFeedConnectLookup::kSicCodes,
                     CIQFeedConnectLookup::kNaicsCodes, CIQFeedConnectLookup::kSecurityTypes}) {
        auto* lookup = new CIQFeedConnectLookup;
        lookup->m_pMultiList = &list;
        ASSERT_TRUE(lookup->Connect());
        lookup->RequestLists(kind);
        ASSERT_TRUE(PumpUntil(list, [&] { return lookup->IsFinished(); })) << kind;
        ASSERT_EQ(list.m_finished.size(), 1u);
        // Emptied in each round, so that the size check counts only the session of that round and
        // no pointer to a deleted one remains.
        list.m_finished.clear();
        if (kind == CIQFeedConnectLookup::kListedMarkets) {
            // The list has a fixed size of 200 and is indexed by market id, so the entry for id 7
            // is found at index 7.
            ASSERT_EQ(lookup->ListedMarkets().size(), 200u);
            EXPECT_EQ(lookup->ListedMarkets()[7].shortName, L"NASDAQ");
            EXPECT_EQ(lookup->ListedMarkets()[7].description, L"Nasdaq Stock Market");
            // The market list is published by the test itself; without this call the name for id 1
            // could not be found at the end. The SIC and NAICS codes need no such step.
            PublishIQFeedListedMarkets(lookup->ListedMarkets());
        }
        if (kind == CIQFeedConnectLookup::kSecurityTypes) {
            ASSERT_EQ(lookup->SecurityTypes().size(), 42u);
            EXPECT_EQ(lookup->SecurityTypes()[2].shortName, L"IEOPTION");
        }
        // The session must leave the list before it is deleted, or the list would keep a dangling
        // pointer.
        list.Remove(lookup);
        delete lookup;
    }
    EXPECT_EQ(client.LookupCommands(), (std::vector<std::string>{"SLM", "SSC", "SNC", "SST"}));
    EXPECT_EQ(GetIQFeedSicCodes()[L"0100"], L"AGRICULTURAL PRODUCTION-CROPS");
    EXPECT_EQ(GetIQFeedNaicsCodes()[L"111110"], L"Soybean Farming");
    CString name;
    EXPECT_TRUE(GetIQFeedLookupTables().ListedMarketName(1, name));
    EXPECT_EQ(name, L"NYSE");
}

// Id 250 does not fit the 200 entries and is dropped, while id 3 is stored at index 3. Both lines
// count as parsed and move the position on, so a bad id does not stop the lines after it.
TEST_F(IQFeedSessionTest, ListedMarketIdsOutsideTheTableAreDropped) {
    CIQFeedConnectLookup lookup;
    lookup.RequestLists(CIQFeedConnectLookup::kListedMarkets);  // not open: only the kind is kept
    const std::string bytes = "250,XX,Far Away,\r\n3,AMEX,American,\r\n";
    int position = 0;
    ASSERT_TRUE(lookup.ParseListLine(bytes.data(), position, static_cast<int>(bytes.size())));
    ASSERT_TRUE(lookup.ParseListLine(bytes.data(), position, static_cast<int>(bytes.size())));
    EXPECT_EQ(position, static_cast<int>(bytes.size()));
    // Unused entries keep id 0, so any other id than 3 would mean that the dropped line was stored
    // somewhere.
    for (const IQFeedLookupEntry& row : lookup.ListedMarkets())
        EXPECT_TRUE(row.id == 0 || row.id == 3) << row.id;
    EXPECT_EQ(lookup.ListedMarkets()[3].shortName, L"AMEX");
}

// Four cases are told apart: a value that is not text gives the default 9100, an empty text gives
// 0, a text such as "9123abc" gives its leading number 9123, and a missing value gives 9100 again.
TEST_F(IQFeedSessionTest, PortValuesFollowTheRegistryRule) {
    HKEY key = nullptr;
    // Opening does not create the key, so it has to exist before this test runs.
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kIQFeedStartupKey, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
    const DWORD number = 9200;
    // Written with the registry call itself, because the helper used below stores text and this
    // case needs a number.
    RegSetValueEx(key, L"LookupPort", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
    EXPECT_EQ(GetIQFeedLookupPort(), 9100);  // a number, not text: the default
    WriteIQFeedPortText(L"LookupPort", L"");
    EXPECT_EQ(GetIQFeedLookupPort(), 0);
    WriteIQFeedPortText(L"LookupPort", L"9123abc");
    EXPECT_EQ(GetIQFeedLookupPort(), 9123);
    RegDeleteValue(key, L"LookupPort");
    EXPECT_EQ(GetIQFeedLookupPort(), 9100);
    RegCloseKey(key);
}

// A comma separates fields and a line end finishes a command, so such characters in a symbol would
// change what is sent. For example, "A\nwXYZ" after the letter w would become two commands, wA and
// wXYZ.
TEST(IQFeedSymbols, CommandBreakingSymbolsAreRefused) {
    for (const wchar_t* bad : {L"", L"A,B", L"A\rB", L"A\nwXYZ", L"A\tB"})
        EXPECT_FALSE(IsSafeIQFeedSymbol(bad));
    for (const wchar_t* good : {L"MSFT", L"@ES#", L"BRK.B", L"C.EURUSD"})
        EXPECT_TRUE(IsSafeIQFeedSymbol(good));
}

}  // namespace
}  // namespace jov::test

namespace jov::test {
namespace {

TEST(IQFeedHelperFunctions, OverlongFieldsAndLinesAreCutAndConsumed) {
    struct Reader : CIQFeedHelperFunctions {};
    Reader reader;
    // The parts are 200 letters and a comma, the field "next" with a line end, a line of 5000
    // letters, and a last piece without an end.
    const std::string bytes = std::string(200, 'F') + ",next\n" + std::string(5000, 'L') + "\nrest";
    int position = 0;
    const int count = static_cast<int>(bytes.size());
    ASSERT_TRUE(reader.ReadIQFeedField(bytes.data(), position, count));
    EXPECT_EQ(reader.Field().GetLength(), CIQFeedHelperFunctions::kFieldBufferSize - 1);
    // The field is cut to the buffer size, yet the position passes all 200 letters and the comma.
    // Otherwise the remaining letters would be read as the next field.
    EXPECT_EQ(position, 201);
    ASSERT_TRUE(reader.ReadIQFeedField(bytes.data(), position, count));
    EXPECT_EQ(reader.Field(), L"next");
    // Tells a field that was closed by the line end from one closed by a comma, so a caller knows
    // that the line has no more fields.
    EXPECT_TRUE(reader.FieldEndedLine());
    ASSERT_TRUE(reader.ReadIQFeedRestOfLine(bytes.data(), position, count));
    EXPECT_EQ(reader.LineWithoutEnd().GetLength(), CIQFeedHelperFunctions::kLineBufferSize - 1);
    // The cut line is consumed up to and including its line end, so reading goes on with "rest".
    EXPECT_EQ(bytes.substr(static_cast<size_t>(position)), "rest");
    // A line whose end has not arrived leaves the position where it was.
    EXPECT_FALSE(reader.ReadIQFeedRestOfLine(bytes.data(), position, count));
    EXPECT_EQ(bytes.substr(static_cast<size_t>(position)), "rest");
}

}  // namespace
}  // namespace jov::test

namespace jov::test {
namespace {

TEST_F(IQFeedSessionTest, TheClientIsLaunchedFromItsSettingWithoutAShell) {
    EXPECT_FALSE(LaunchIQFeedClient()) << "empty by default: nothing is started";
    // The file name holds a blank, a semicolon and a dollar expression, which a shell would split
    // or expand. Only a direct start creates a file with exactly this name.
    const std::string target = std::string(std::getenv("JOV_HOME")) + "/launched client;$(x)";
    // The quoted argument keeps its blank; the ";" and "$(x)" reach the program as they are.
    options->SetStringOption(950, CString(("/usr/bin/touch \"" + target + "\"").c_str()));
    ASSERT_TRUE(LaunchIQFeedClient());
    // The launch returns without waiting for the program, so the file may appear later; the wait
    // is limited to five seconds.
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while (!std::filesystem::exists(target) && GetTickCount64() < deadline) Sleep(10);
    EXPECT_TRUE(std::filesystem::exists(target));
    options->SetStringOption(950, L"/nonexistent/IQConnect -product JOV");
    // A program that cannot be started must be reported as a failure, not as a running client.
    EXPECT_FALSE(LaunchIQFeedClient());
}

// Uses a harmless long-running program as the client. A launch is refused while that process lives
// and allowed again once it has ended.
TEST_F(IQFeedSessionTest, AClientStartedEarlierIsNotStartedAgainUntilItEnds) {
    options->SetStringOption(950, L"sleep 30");
    ASSERT_TRUE(LaunchIQFeedClient());
    EXPECT_TRUE(IsLaunchedIQFeedClientRunning());
    EXPECT_FALSE(LaunchIQFeedClient()) << "still starting: not started a second time";
    std::vector<pid_t> started;
    // The child may not be visible under its own name at once, so it is looked for up to 500 times
    // with 10 milliseconds between, about five seconds.
    for (int i = 0; i < 500 && started.empty(); ++i) {
        started = ChildrenNamed(getpid(), "sleep");
        if (started.empty()) Sleep(10);
    }
    // A single child proves that the refused launch did not start a process anyway.
    ASSERT_EQ(started.size(), 1u);
    ::kill(started.front(), SIGTERM);
    // The signal only asks the process to end, so the running state is polled until it changes.
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while (IsLaunchedIQFeedClientRunning() && GetTickCount64() < deadline) Sleep(10);
    EXPECT_FALSE(IsLaunchedIQFeedClientRunning());
    // Once it ended, the next outage starts it again.
    ASSERT_TRUE(LaunchIQFeedClient());
    // The assignment inside the condition replaces the old process ids with those of the second
    // launch.
    for (int i = 0; i < 500 && (started = ChildrenNamed(getpid(), "sleep")).empty(); ++i) Sleep(10);
    // Ends the second process at once instead of leaving it for 30 seconds. The ids stay in the
    // vector, so they can still be counted afterwards.
    for (pid_t pid : started) ::kill(pid, SIGKILL);
    EXPECT_EQ(started.size(), 1u);
}

}  // namespace
}  // namespace jov::test

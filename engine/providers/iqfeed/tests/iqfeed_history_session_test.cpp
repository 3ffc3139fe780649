// IQFeed history sessions against a fake IQFeed client: the commands by retrieval kind and
// settings, the reply parse (chunks, errors, the end marker) and the one-minute quarter files.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/model/bars/historic_symbol_state.h"
#include "engine/providers/iqfeed/iqfeed_connect_historic.h"
#include "engine/providers/iqfeed/tests/iqfeed_test_client.h"
#include "platform/win/clock.h"
#include "platform/win/folders.h"

namespace jov::test {
namespace {

constexpr const char* kProtocol = "S,SET PROTOCOL,6.2\r\n";

class IQFeedHistoryTest : public IQFeedClientTest {
  protected:
    IQFeedHistoryTest() {
        // Friday 18 December 2026, 12:00 UTC.
        jov::Clock::SetFixed(jov::Clock::time_point(std::chrono::seconds(1797595200)));
        list.m_bCollect = true;
    }
    ~IQFeedHistoryTest() override {
        // The list deletes the sessions it still runs; one that never started is the test's.
        for (CjovCurlSingle* session : list.m_finished)
            if (!list.IsQueued(session)) delete session;
        jov::Clock::ResetToReal();
    }

    // A connected session on the list; the list deletes it.
    CIQFeedConnectHistoric* NewSession() {
        auto* session = new CIQFeedConnectHistoric;
        EXPECT_TRUE(session->Connect());
        session->m_pMultiList = &list;
        return session;
    }
    bool Finish(CIQFeedConnectHistoric* session) {
        return PumpUntil(list, [&] { return session->IsFinished(); });
    }
    static std::string Command(CIQFeedConnectHistoric& session, std::int32_t kind, const char* symbol,
                               int count) {
        const CString text = session.FormatHistoryRequest(kind, CString(symbol), count);
        return std::string(text.GetString(), text.GetString() + text.GetLength());
    }

    CCurlMultiList list;
};

TEST_F(IQFeedHistoryTest, CommandsFollowTheRetrievalKindAndTheSettings) {
    CIQFeedConnectHistoric session;
    // Weekly: count / 7 + 4 points; monthly: count / 30 + 4; daily: the count.
    EXPECT_EQ(Command(session, L'W', "SYM", 30), std::string(kProtocol) + "HWX,SYM,8,1,C,2000\r\n");
    EXPECT_EQ(Command(session, L'M', "SYM", 65), std::string(kProtocol) + "HMX,SYM,6,1,C,2000\r\n");
    EXPECT_EQ(Command(session, L'D', "SYM", 12), std::string(kProtocol) + "HDX,SYM,12,1,C,2000\r\n");
    EXPECT_EQ(Command(session, CIQFeedConnectHistoric::kDayBackfill, "SYM", 1),
              std::string(kProtocol) + "HID,SYM,60,1,,,,1,C\r\n");
    // Ten trading days and nothing stored: 10 + 2 * 2 + 5 calendar days.
    options->SetLongOption(302, 10);
    EXPECT_EQ(Command(session, L'I', "SYM", 3), std::string(kProtocol) + "HID,SYM,60,19,,,,1,C\r\n");
    // Backfill of the stream: bar interval from the minutes setting; filter times only of six
    // characters.
    options->SetLongOption(29, 5);
    options->SetLongOption(108, 1);
    options->SetStringOption(109, L"0930");
    options->SetStringOption(110, L"160000");
    EXPECT_EQ(Command(session, CIQFeedConnectHistoric::kStreamBackfill, "SYM", -1),
              std::string(kProtocol) + "HID,SYM,300,300,1000,,160000,1,B,3000\r\n");
    // Seconds mode with no seconds interval: ticks.
    options->SetLongOption(190, 1);
    EXPECT_EQ(Command(session, CIQFeedConnectHistoric::kStreamBackfill, "SYM", -1),
              std::string(kProtocol) + "HTD,SYM,300,1000,,160000,1,A,3000\r\n");
}

TEST_F(IQFeedHistoryTest, DailyBarsArriveInChunksAndEndAtTheMarker) {
    client.SetHistoryReply("HDX", {"C,LH,2024-03-01,181.10,178.20,179.90,180.40,5123400,0,",
                                   "C,LH,2024-03-04,183.00,180.50,180.90,182.75,4987000,0,"});
    HistoricSymbolState state(L'D', L"IBM", 1003);
    CIQFeedConnectHistoric* session = NewSession();
    session->RequestHistory(state);
    ASSERT_TRUE(Finish(session));
    std::unique_ptr<CHistoricBarSet> bars = session->TakeBarSet();
    ASSERT_TRUE(bars);
    ASSERT_EQ(bars->BarCount(), 2);
    EXPECT_DOUBLE_EQ(bars->Bars().back()->close, 182.75);
    EXPECT_FALSE(bars->InvalidSymbol);
    EXPECT_FALSE(bars->ConnectionFailed);
    EXPECT_EQ(session->SyntaxErrorCount(), 1);  // the transport's request line
    const auto commands = client.LookupCommands();
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], "S,SET PROTOCOL,6.2");
    EXPECT_EQ(commands[1].rfind("HDX,IBM,", 0), 0u) << commands[1];
}

TEST_F(IQFeedHistoryTest, ALineCutBetweenChunksIsAddedOnce) {
    CIQFeedConnectHistoric session;
    session.RequestHistory(HistoricSymbolState(L'D', L"IBM", 1003));  // not connected: fails, keeps its set
    ASSERT_TRUE(session.BarSet());
    session.BarSet()->ConnectionFailed = false;
    // The parse is driven as the list drives it, chunk by chunk.
    const std::string line = "C,LH,2024-03-04,183.00,180.50,180.90,182.75,4987000,0,\r\n";
    auto feed = [&](const std::string& bytes) {
        CjovCurlSingle::CurlWriteCallback(const_cast<char*>(bytes.data()), 1, bytes.size(), &session);
    };
    session.m_bNotifyPerChunk = true;
    feed(line.substr(0, 20));
    EXPECT_EQ(session.BarSet()->BarCount(), 0);
    feed(line.substr(20) + "C,!ENDMSG!,\r\n");
    EXPECT_EQ(session.BarSet()->BarCount(), 1);
    EXPECT_TRUE(session.IsFinished());
}

TEST_F(IQFeedHistoryTest, NoDataMarksTheSymbolInvalidAndStillEndsAtTheMarker) {
    client.SetHistoryReply("HDX", {"C,E,!NO_DATA!,,"});
    CIQFeedConnectHistoric* session = NewSession();
    session->RequestHistory(HistoricSymbolState(L'D', L"NONE", 1003));
    ASSERT_TRUE(Finish(session));
    EXPECT_TRUE(session->BarSet()->InvalidSymbol);
    EXPECT_FALSE(session->BarSet()->ConnectionFailed);
    EXPECT_TRUE(LogHas(1003, L"!NO_DATA!"));
}

TEST_F(IQFeedHistoryTest, AReplyCutOffByTheClientIsAFailedRequest) {
    client.CloseOnHistory("HDX");
    CIQFeedConnectHistoric* session = NewSession();
    session->RequestHistory(HistoricSymbolState(L'D', L"IBM", 1003));
    ASSERT_TRUE(Finish(session));
    EXPECT_TRUE(session->BarSet()->ConnectionFailed);
}

TEST_F(IQFeedHistoryTest, ErrorTextsSetTheOutcomeFlags) {
    struct Case {
        const char* line;
        bool invalid;
        bool failed;
    };
    const Case cases[] = {{"E,Invalid symbol.,\r\n", true, false},
                          {"E,Unauthorized user ID.,\r\n", true, false},
                          {"E,Could not connect,\r\n", false, true},
                          {"E,Too many simultaneous history requests.,\r\n", false, true},
                          {"E,Socket Error: 10038 (WSAENOTSOCK).,\r\n", true, false},
                          {"E,Something else,\r\n", false, true},
                          {"E,!SYNTAX_ERROR!,\r\n", false, false}};
    for (const Case& c : cases) {
        CIQFeedConnectHistoric session;
        session.RequestHistory(HistoricSymbolState(L'D', L"IBM", 1003));
        session.BarSet()->ConnectionFailed = false;
        int position = 0;
        ASSERT_TRUE(session.CheckErrorLine(c.line, position, static_cast<int>(std::strlen(c.line))))
            << c.line;
        EXPECT_EQ(position, static_cast<int>(std::strlen(c.line))) << c.line;
        EXPECT_EQ(session.BarSet()->InvalidSymbol, c.invalid) << c.line;
        EXPECT_EQ(session.BarSet()->ConnectionFailed, c.failed) << c.line;
    }
}

TEST_F(IQFeedHistoryTest, ASymbolThatWouldAddACommandIsNeverSent) {
    CIQFeedConnectHistoric* session = NewSession();
    session->RequestHistory(HistoricSymbolState(L'D', L"IBM,5\r\nHDX,MSFT", 1003));
    EXPECT_TRUE(session->IsFinished());
    // The state trims the symbol's outer blanks; the comma and the line break stay.
    EXPECT_TRUE(session->BarSet()->InvalidSymbol);
    Sleep(200);
    for (const std::string& command : client.LookupCommands())
        EXPECT_EQ(command.find("MSFT"), std::string::npos);
}

class IQFeedQuarterFileTest : public IQFeedHistoryTest {
  protected:
    IQFeedQuarterFileTest() {
        folder = std::filesystem::path(std::getenv("JOV_HOME")) / "iqfeed";
        std::filesystem::create_directories(folder / "Intraday");
        options->SetStringOption(301, CString((folder.string() + "/").c_str()));
    }
    std::string Read(const char* name) const {
        std::ifstream in(folder / "Intraday" / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path folder;
};

TEST_F(IQFeedQuarterFileTest, StoredQuarterIsReadAndNewerQuartersAreWrittenToo) {
    // The newest stored quarter (the third of 2026) holds 15 September.
    {
        std::ofstream out(folder / "Intraday" / "IQFeed_Intraday_SYM_Y2026_Q3.csv");
        out << "JOV    2026-09-16\nDateTime, Open, High, Low, Close, Volume\n"
            << "2026-09-15 09:31, 100.00000, 101.00000,99.00000,100.50000,1200\n";
    }
    client.SetHistoryReply("HID", {"C,LM,2026-12-17 09:31:00,51.00,49.00,50.00,50.50,1000,1000,3,",
                                   "C,LM,2026-12-17 09:32:00,52.00,50.00,50.50,51.75,1800,800,2,"});
    HistoricSymbolState state(L'I', L"SYM", 1003);
    state.lastStoredDate = 46280;  // 15 September 2026
    CIQFeedConnectHistoric* session = NewSession();
    session->RequestHistory(state);
    ASSERT_TRUE(Finish(session));
    // The stored day was read before the request, so the request starts after it.
    ASSERT_EQ(session->BarSet()->DaySeries().size(), 2u);
    const std::string q3 = Read("IQFeed_Intraday_SYM_Y2026_Q3.csv");
    EXPECT_NE(q3.find("2026-09-15 09:31"), std::string::npos) << q3;
    // The days of the newer quarter are kept, in the same layout.
    const std::string q4 = Read("IQFeed_Intraday_SYM_Y2026_Q4.csv");
    EXPECT_EQ(q4.rfind("JOV    2026-12-18\nDateTime, Open, High, Low, Close, Volume\n", 0), 0u) << q4;
    EXPECT_NE(q4.find("2026-12-17 09:31, 50.00000, 51.00000,49.00000,50.50000"), std::string::npos) << q4;
    EXPECT_NE(q4.find("2026-12-17 09:32, 50.50000, 52.00000,50.00000,51.75000"), std::string::npos) << q4;
    EXPECT_EQ(q4.find("2026-09-15"), std::string::npos) << q4;
}

}  // namespace
}  // namespace jov::test

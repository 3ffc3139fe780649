// The workstation socket client against the fake workstation: framing, the handshake at the
// pinned version, requests as fields, and the faults that close the connection.

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/providers/ib/ib_callbacks.h"
#include "engine/providers/ib/ib_client_socket.h"
#include "engine/providers/ib/ib_wire.h"
#include "tests/support/peers/fake_tws_server.h"

namespace {

using jov::test::FakeTwsServer;
using jov::test::TwsFields;
using namespace std::chrono_literals;

struct CRecordingCallbacks : IIBCallbacks {
    std::vector<std::string> events;
    void tickPrice(long id, int t, double p) override {
        events.push_back("price " + std::to_string(id) + " " + std::to_string(t) + " " + std::to_string(p));
    }
    void tickSize(long id, int t, std::string_view size) override {
        events.push_back("size " + std::to_string(id) + " " + std::to_string(t) + " " + std::string(size));
    }
    void error(long id, int code, const std::string& text) override {
        events.push_back("error " + std::to_string(id) + " " + std::to_string(code) + " " + text);
    }
    void nextValidId(long long id) override { events.push_back("nextValidId " + std::to_string(id)); }
    void connectionClosed() override { events.push_back("closed"); }
    void contractDetails(long id, const CIBContractDetailsAnswer& d) override {
        events.push_back("details " + std::to_string(id) + " " + d.contract.symbol + " " + d.longName + " " +
                         d.contract.primaryExchange);
    }
    void historicalData(long id, const CIBBar& bar) override {
        events.push_back("bar " + std::to_string(id) + " " + bar.time + " " + std::to_string(bar.close) +
                         " " + bar.volume);
    }
    void historicalDataEnd(long id, const std::string&, const std::string&) override {
        events.push_back("barsEnd " + std::to_string(id));
    }
    void position(const std::string& account, const CIBContract& c, std::string_view quantity,
                  double averageCost) override {
        events.push_back("position " + account + " " + c.symbol + "[" + c.exchange + "," + c.secType + "," +
                         c.currency + "] " + std::string(quantity) + " " + std::to_string(averageCost));
    }
    void positionEnd() override { events.push_back("positionEnd"); }
    void accountSummary(long id, const std::string& account, const std::string& tag, const std::string& value,
                        const std::string& currency) override {
        events.push_back("summary " + std::to_string(id) + " " + account + " " + tag + " " + value + " " +
                         currency);
    }
    void accountSummaryEnd(long id) override { events.push_back("summaryEnd " + std::to_string(id)); }
    bool Saw(const std::string& event) const {
        for (const std::string& e : events)
            if (e == event) return true;
        return false;
    }
};

// Pumps the client until the event shows, at most 5 s.
bool PumpUntil(CIBClientSocket& client, const CRecordingCallbacks& seen, const std::string& event) {
    for (int i = 0; i < 50 && !seen.Saw(event); ++i) client.ProcessMessages(100ms);
    return seen.Saw(event);
}

CIBContract Ibm() {
    CIBContract c;
    c.symbol = "IBM";
    c.secType = "STK";
    c.exchange = "SMART";
    c.currency = "USD";
    return c;
}

TEST(IBWireTest, SplitterCutsFramesAcrossChunksAndRefusesOversizedOnes) {
    CIBFrameBuilder one, two;
    one.Add(1).Add("IBM");
    two.Add(2.5).Add(true);
    const std::string bytes = one.Frame() + two.Frame();
    CIBFrameSplitter splitter;
    std::string_view body;
    std::vector<std::string> bodies;
    for (char c : bytes) {
        splitter.Append(&c, 1);
        while (splitter.Next(body) == CIBFrameSplitter::Result::kFrame) bodies.emplace_back(body);
    }
    ASSERT_EQ(bodies, (std::vector<std::string>{std::string("1\0IBM\0", 6), std::string("2.5\0"
                                                                                        "1\0",
                                                                                        6)}));

    const std::string huge = IBLengthPrefix(kIBMaxFrameLength + 1);
    splitter.Append(huge.data(), huge.size());
    EXPECT_EQ(splitter.Next(body), CIBFrameSplitter::Result::kTooLong);
}

TEST(IBWireTest, ReadingPastTheFrameFails) {
    CIBFieldReader in(
        std::string_view("4\0"
                         "1.5\0",
                         6));
    EXPECT_EQ(in.Int(), 4);
    EXPECT_DOUBLE_EQ(in.Double(), 1.5);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Text(), "");
    EXPECT_TRUE(in.Failed());
    // The workstation's forms of an unset value read as the largest double or infinity.
    CIBFieldReader unset(std::string_view("1.7976931348623157E308\0Infinity\0\0", 33));
    EXPECT_EQ(unset.Double(), DBL_MAX);
    EXPECT_TRUE(std::isinf(unset.Double()));
    EXPECT_EQ(unset.Double(), 0);
    EXPECT_FALSE(unset.Failed());
    EXPECT_EQ(IBDecimalToDouble("-0.5"), -0.5);
    EXPECT_EQ(IBDecimalToDouble("1200"), 1200);
}

// Numbers are read in the pass that finds their end; the forms beyond a plain number, and a
// number cut off by the frame's end, come out as the standard readers give them.
TEST(IBWireTest, NumberFieldsReadAsTheStandardReadersReadThem) {
    const std::string body(
        "140.39000000000001\0"
        "-7\0"
        "2.5E-3\0"
        "+4\0"
        "\0"
        "12",
        35);
    CIBFieldReader in(body);
    EXPECT_EQ(in.Double(), 140.39000000000001);
    EXPECT_EQ(in.Long(), -7);
    EXPECT_EQ(in.Double(), 0.0025);
    EXPECT_EQ(in.Int(), 0);  // "+4" is no number to the workstation's reader either
    EXPECT_EQ(in.Double(), 0);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Long(), 0);
    EXPECT_TRUE(in.Failed());
}

TEST(IBClientSocketTest, HandshakeOffersThePinnedVersionAndStartsTheSessionWithTheClientId) {
    FakeTwsServer tws;
    CRecordingCallbacks seen;
    CIBClientSocket client(seen);
    client.setConnectOptions("+PACEAPI");
    ASSERT_TRUE(client.eConnect(tws.Port(), 8)) << client.LastFailure();
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(client.ServerVersion(), 176);
    EXPECT_EQ(tws.Offers(), std::vector<std::string>{"v176..176 +PACEAPI"});
    ASSERT_EQ(tws.RequestsOf("71"), (std::vector<TwsFields>{{"71", "2", "8", ""}}));
    EXPECT_TRUE(seen.Saw("nextValidId 1"));
}

TEST(IBClientSocketTest, ServerOutsideThePinnedRangeIsRefused) {
    FakeTwsServer tws(151);
    CRecordingCallbacks seen;
    CIBClientSocket client(seen);
    EXPECT_FALSE(client.eConnect(tws.Port(), 8));
    EXPECT_FALSE(client.isConnected());
    EXPECT_NE(client.LastFailure().find("server version 151 is outside 176..176"), std::string::npos);
    EXPECT_TRUE(tws.RequestsOf("71").empty());
}

TEST(IBClientSocketTest, RequestsGoOutAsTheirFieldsAndMessagesComeBackAsCallbacks) {
    FakeTwsServer tws;
    tws.SetReplier([](const TwsFields& request) {
        FakeTwsServer::Reply reply;
        if (request[0] == "9")
            reply.messages = {{"10",        request[2], "IBM",        "STK",       "",
                               "0",         "",         "SMART",      "USD",       "IBM",
                               "NMS",       "IBM",      "8314",       "0.01",      "",
                               "ACTIVETIM", "SMART",    "1",          "0",         "INTL BUSINESS MACHINES",
                               "NYSE",      "",         "Technology", "Computers", "Software",
                               "US/Eastern"},
                              {"52", "1", request[2]}};
        if (request[0] == "1") reply.messages = {{"1", "6", request[2], "4", "141.25", "300", "0"}};
        if (request[0] == "20")
            reply.messages = {{"17",  request[1], "s",    "e",   "2", "20261217  09:30:00", "1",   "2",
                               "0.5", "1.5",      "1000", "1.2", "5", "20261217  09:35:00", "1.5", "2",
                               "1",   "1.75",     "-",    "-1",  "3"}};
        return reply;
    });
    CRecordingCallbacks seen;
    CIBClientSocket client(seen);
    ASSERT_TRUE(client.eConnect(tws.Port(), 8));
    ASSERT_TRUE(client.reqMarketDataType(3));
    ASSERT_TRUE(client.reqMktData(1, Ibm(), "100,101", false, false));
    ASSERT_TRUE(client.reqContractDetails(1, Ibm()));
    ASSERT_TRUE(client.reqHistoricalData(2, Ibm(), "", "1 D", "5 mins", "TRADES", true, 1, false));
    ASSERT_TRUE(client.cancelMktData(1));
    ASSERT_TRUE(PumpUntil(client, seen, "barsEnd 2"));
    EXPECT_TRUE(seen.Saw("price 1 4 141.250000"));
    EXPECT_TRUE(seen.Saw("size 1 5 300"));
    EXPECT_TRUE(seen.Saw("details 1 IBM INTL BUSINESS MACHINES NYSE"));
    EXPECT_TRUE(seen.Saw("bar 2 20261217  09:30:00 1.500000 1000"));
    EXPECT_EQ(tws.RequestsOf("59"), (std::vector<TwsFields>{{"59", "1", "3"}}));
    EXPECT_EQ(tws.RequestsOf("1"),
              (std::vector<TwsFields>{{"1",     "11", "1",   "0", "IBM", "STK", "",        "0", "",  "",
                                       "SMART", "",   "USD", "",  "",    "0",   "100,101", "0", "0", ""}}));
    EXPECT_EQ(tws.RequestsOf("9"), (std::vector<TwsFields>{{"9", "8", "1", "0", "IBM", "STK", "", "0", "", "",
                                                            "SMART", "", "USD", "", "", "0", "", "", ""}}));
    EXPECT_EQ(tws.RequestsOf("20"),
              (std::vector<TwsFields>{{"20",     "2",     "0", "IBM",    "STK", "",  "0", "",
                                       "",       "SMART", "",  "USD",    "",    "",  "0", "",
                                       "5 mins", "1 D",   "1", "TRADES", "1",   "0", ""}}));
    EXPECT_EQ(tws.RequestsOf("2"), (std::vector<TwsFields>{{"2", "2", "1"}}));
}

TEST(IBClientSocketTest, AccountRequestsGoOutAsTheirFieldsAndTheAnswersComeBackAsCallbacks) {
    FakeTwsServer tws;
    tws.SetAccountData({{"DU1", "IBM", "STK", "NYSE", "USD", "-12.5", "141.5"}},
                       {{"DU1", "TotalCashValue", "1000.25", "USD"}});
    CRecordingCallbacks seen;
    CIBClientSocket client(seen);
    ASSERT_TRUE(client.eConnect(tws.Port(), 8));
    ASSERT_TRUE(client.reqPositions());
    ASSERT_TRUE(client.reqAccountSummary(7, "All", "TotalCashValue,NetLiquidation"));
    ASSERT_TRUE(PumpUntil(client, seen, "summaryEnd 7"));
    ASSERT_TRUE(PumpUntil(client, seen, "positionEnd"));
    EXPECT_TRUE(seen.Saw("position DU1 IBM[NYSE,STK,USD] -12.5 141.500000"));
    EXPECT_TRUE(seen.Saw("summary 7 DU1 TotalCashValue 1000.25 USD"));
    ASSERT_TRUE(client.cancelPositions());
    ASSERT_TRUE(client.cancelAccountSummary(7));
    ASSERT_TRUE(tws.WaitForRequest("63", 1, 5s));
    EXPECT_EQ(tws.RequestsOf("61"), (std::vector<TwsFields>{{"61", "1"}}));
    EXPECT_EQ(tws.RequestsOf("62"),
              (std::vector<TwsFields>{{"62", "1", "7", "All", "TotalCashValue,NetLiquidation"}}));
    EXPECT_EQ(tws.RequestsOf("64"), (std::vector<TwsFields>{{"64", "1"}}));
    EXPECT_EQ(tws.RequestsOf("63"), (std::vector<TwsFields>{{"63", "1", "7"}}));
    // A tag list that would smuggle in another field is refused before it is sent.
    EXPECT_FALSE(client.reqAccountSummary(8, "All",
                                          std::string("NetLiquidation\0"
                                                      "x",
                                                      16)));
}

TEST(IBClientSocketTest, FaultyMessagesCloseTheConnection) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"a tick cut short inside its frame", FakeTwsServer::Frame({"1", "6", "1"})},
        {"a frame longer than 16 MiB", IBLengthPrefix(kIBMaxFrameLength + 1) + "x"},
        {"a bar count beyond the frame", FakeTwsServer::Frame({"17", "1", "s", "e", "99999999"})},
        {"a position cut short inside its frame", FakeTwsServer::Frame({"61", "3", "DU1", "0", "IBM"})},
    };
    for (const Case& c : cases) {
        FakeTwsServer tws;
        CRecordingCallbacks seen;
        CIBClientSocket client(seen);
        ASSERT_TRUE(client.eConnect(tws.Port(), 8));
        tws.BroadcastRaw(c.bytes);
        EXPECT_TRUE(PumpUntil(client, seen, "closed")) << c.what;
        EXPECT_FALSE(client.isConnected()) << c.what;
        EXPECT_FALSE(seen.Saw("price 1 0 0.000000")) << c.what;
    }
}

TEST(IBClientSocketTest, ControlCharactersInATextFieldAreRefusedBeforeSending) {
    FakeTwsServer tws;
    CRecordingCallbacks seen;
    CIBClientSocket client(seen);
    ASSERT_TRUE(client.eConnect(tws.Port(), 8));
    CIBContract sneaky = Ibm();
    sneaky.symbol = std::string(
        "IBM\0"
        "20",
        6);
    EXPECT_FALSE(client.reqMktData(1, sneaky, "", false, false));
    sneaky.symbol = "IBM\n";
    EXPECT_FALSE(client.reqContractDetails(1, sneaky));
    ASSERT_TRUE(client.reqCurrentTime());
    ASSERT_TRUE(tws.WaitForRequest("49", 1, 5s));
    EXPECT_TRUE(tws.RequestsOf("1").empty());
    EXPECT_TRUE(tws.RequestsOf("9").empty());
}

TEST(IBClientSocketTest, ClientIdInUseArrivesInTheHandshakeAndTheWorkstationCloses) {
    FakeTwsServer tws;
    tws.SetReplier([](const TwsFields& request) {
        FakeTwsServer::Reply reply;
        if (request[0] == "71") {
            reply.messages = {
                {"4", "2", "-1", "326", "Unable to connect as the client id is already in use.", ""}};
            reply.close = true;
        }
        return reply;
    });
    CRecordingCallbacks seen;
    CIBClientSocket client(seen);
    EXPECT_TRUE(client.eConnect(tws.Port(), 8));
    EXPECT_TRUE(seen.Saw("error -1 326 Unable to connect as the client id is already in use."));
    EXPECT_TRUE(seen.Saw("closed"));
    EXPECT_FALSE(client.isConnected());
}

}  // namespace

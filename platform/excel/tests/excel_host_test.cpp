// The host against a small XLL of its own: loading, registration, calls with arguments from
// typed text, the callbacks, ownership of results, RTD and the test mode.

#include "platform/excel/excel_host.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/excel/value_coercion.h"
#include "platform/win/clock.h"

namespace jov::excel {
namespace {

int FreeCount(ExcelHost& host) {
    auto count = reinterpret_cast<int (*)()>(host.AddinExport("TestFreeCount"));
    return count ? count() : -1;
}

class FakeRtdServer : public RtdServer {
  public:
    explicit FakeRtdServer(std::vector<long>* disconnected) : disconnected_(disconnected) {}
    long ServerStart(RtdUpdateEvent* callback) override {
        callback_ = callback;
        return 1;
    }
    // A topic that begins with N starts with its length, any other with "first".
    ExcelValue ConnectData(long topicId, const std::vector<std::wstring>& topics, bool&) override {
        topics_[topicId] = topics.front();
        ++connected;
        if (topics.front().starts_with(L"N"))
            return ExcelValue::Number(static_cast<double>(topics.front().size()));
        return ExcelValue::TextUtf8("first");
    }
    std::vector<ExcelValue> ConnectMany(const std::vector<NewTopic>& newTopics) override {
        std::vector<std::wstring> asked;
        for (const NewTopic& topic : newTopics) asked.push_back(topic.topics.front());
        connectedTogether.push_back(asked);
        return RtdServer::ConnectMany(newTopics);
    }
    std::vector<std::pair<long, ExcelValue>> RefreshData() override {
        std::vector<std::pair<long, ExcelValue>> values;
        for (auto& [id, topic] : topics_) values.emplace_back(id, ExcelValue::Number(42.5));
        return values;
    }
    void DisconnectData(long topicId) override {
        topics_.erase(topicId);
        disconnected_->push_back(topicId);
    }
    void ServerTerminate() override {}
    bool Heartbeat() override { return alive; }
    void Notify() { callback_->UpdateNotify(); }
    bool alive = true;
    int connected = 0;
    // The first topic string of each ConnectMany's topics.
    std::vector<std::vector<std::wstring>> connectedTogether;

  private:
    RtdUpdateEvent* callback_ = nullptr;
    std::map<long, std::wstring> topics_;
    std::vector<long>* disconnected_;
};

class ExcelHostTest : public ::testing::Test {
  protected:
    void Load(const std::string& version = "16.0") {
        ExcelHost::Options options;
        options.excelVersion = version;
        host_.reset();  // one host at a time, as there is one Excel
        host_ = std::make_unique<ExcelHost>(options);
        std::string error;
        ASSERT_TRUE(host_->Load(TEST_XLL_PATH, error)) << error;
    }
    ExcelValue Eval(int row, const std::string& formula) {
        return host_->Evaluate(host_->CellAt(row, 0), formula);
    }
    // Every RTD server the host starts (for `progId`; any when it is empty) is a FakeRtdServer
    // that notes its disconnections in disconnected_; server_ is the last one started.
    void ServeFakeRtd(const std::wstring& progId = L"") {
        host_->SetRtdServerFactory([this, progId](const std::wstring& asked) -> std::unique_ptr<RtdServer> {
            if (!progId.empty() && asked != progId) return nullptr;
            auto made = std::make_unique<FakeRtdServer>(&disconnected_);
            server_ = made.get();
            return made;
        });
    }

    // Declared before the host: its servers report to it until they end.
    std::vector<long> disconnected_;
    FakeRtdServer* server_ = nullptr;
    std::unique_ptr<ExcelHost> host_;
};

TEST_F(ExcelHostTest, RecordsRegistrationsAndRefusesWhatItCannotBind) {
    Load();
    const auto& r = host_->Registrations();
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].functionText, "TestAdd");
    EXPECT_EQ(r[0].typeText, "RBB");
    EXPECT_EQ(r[0].module, host_->AddinPath().string());
    EXPECT_TRUE(r[0].active);
    EXPECT_GT(r[0].registerId, 0.0);
    // The last names a procedure the library does not export.
    EXPECT_EQ(r[7].functionText, "TestMissingProcedure");
    EXPECT_FALSE(r[7].active);
    EXPECT_EQ(r[7].registerId, 0.0);
    EXPECT_TRUE(host_->Book().HasName("TestAdd"));
    EXPECT_EQ(host_->OutstandingHostMemory(), 0u);
}

// Function names are found ignoring case, the latest registration first; registering the same
// name again replaces the earlier one, another spelling of it stays beside it.
TEST_F(ExcelHostTest, FunctionsAreFoundIgnoringCaseLatestFirst) {
    Load();
    const Registration* original = host_->FindFunction("tESTaDD");
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->functionText, "TestAdd");
    EXPECT_EQ(host_->FindFunction("TestMissingProcedure"), nullptr);  // refused, never active
    EXPECT_EQ(host_->FindFunction("NoSuchFunction"), nullptr);

    double echoId = host_->RegisterProcedure("TestEcho", "RR", "TESTADD");
    ASSERT_GT(echoId, 0.0);
    const Registration* found = host_->FindFunction("testadd");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->registerId, echoId);
    EXPECT_EQ(Eval(0, "=TestAdd(\"echoed\")"), ExcelValue::TextUtf8("echoed"));

    double addId = host_->RegisterProcedure("TestAdd", "RBB", "TESTADD");
    std::size_t activeTestAdds = 0, activeUpper = 0;
    for (const Registration& r : host_->Registrations()) {
        activeTestAdds += r.active && r.functionText == "TestAdd";
        activeUpper += r.active && r.functionText == "TESTADD";
    }
    EXPECT_EQ(activeTestAdds, 1u);
    EXPECT_EQ(activeUpper, 1u);  // the echo registration was replaced
    EXPECT_EQ(host_->FindFunction("TestAdd")->registerId, addId);
    EXPECT_EQ(Eval(1, "=testadd(1, 2)"), ExcelValue::Number(3));
    host_->Unload();
    EXPECT_EQ(host_->FindFunction("TestAdd"), nullptr);
}

TEST_F(ExcelHostTest, CallsWithArgumentsFromTypedText) {
    Load();
    struct Case {
        std::string formula;
        std::string shown;
    } cases[] = {
        {"=TestAdd(1, 2.5)", "3.5"},
        {"TestAdd(\"2\", TRUE)", "3"},
        {"=TestAdd(\"19 January 2024\", 0)", "45310"},
        {"=TestAdd(\"abc\", 1)", "#VALUE!"},
        {"=TestAdd(#N/A, 1)", "#N/A"},
        {"=TestAdd(1)", "1"},
        {"=TestAdd(1, 2, 3)", "#VALUE!"},
        {"=TestJoin(\"a\", 5)", "a|5"},
        {"=TestJoin(\"say \"\"hi\"\"\", )", "say \"hi\"|"},
        {"=NoSuchFunction(1)", "#NAME?"},
        {"=TestMissingProcedure(\"x\")", "#NAME?"},
        {"not a formula", "#NAME?"},
    };
    int row = 0;
    for (const Case& c : cases) EXPECT_EQ(Eval(row++, c.formula).DisplayText(), c.shown) << c.formula;
    EXPECT_GE(FreeCount(*host_), 2);  // the two joins came back through xlAutoFree
}

// Excel's own calculation around the add-in's functions: operators, DATE and references, and
// the error a user sees with the reason the host gives for it. Serials from Excel's calendar
// (1 March 2024 is 45352).
TEST_F(ExcelHostTest, EvaluatesArithmeticDatesAndReferencesAsExcelDoes) {
    Load();
    host_->Book().SetCell(host_->CellAt(0, 1), ExcelValue::TextUtf8("12"));   // B1
    host_->Book().SetCell(host_->CellAt(1, 1), ExcelValue::TextUtf8("abc"));  // B2
    struct Case {
        const char* formula;
        const char* shown;
        const char* reason;  // part of the reason; "" when none is given
    } cases[] = {
        {"=DATE(2024,3,1)", "45352", ""},
        {"=DATE(2024,14,1)", "45689", ""},  // month 14 is February of the next year
        {"=DATE(2024,3,0)", "45351", ""},   // day 0 is the last day of the month before
        {"=DATE(124,1,1)", "45292", ""},    // years below 1900 count from 1900
        {"=DATE(1900,1,1)", "1", ""},
        {"=DATE(1900,3,1)", "61", ""},
        {"=DATE(10000,1,1)", "#NUM!", "outside 1900 to 9999"},
        {"=DATE(2024,3)", "#VALUE!", "DATE takes 3 arguments"},
        {"=DATE(\"x\",1,1)", "#VALUE!", "the text \"x\" is not a number"},
        {"=1+2*3", "7", ""},
        {"=(1+2)*3-4/8", "8.5", ""},
        {"=1/0", "#DIV/0!", "division by zero"},
        {"=B1*2", "24", ""},
        {"=B2+1", "#VALUE!", "the text \"abc\" is not a number"},
        {"=C1+1", "1", ""},
        {"=C1", "0", ""},  // a formula's cell is never blank
        {"=B1", "12", ""},
        {"=TRUE+1", "2", ""},
        {"=#N/A+1", "#N/A", ""},
        {"=\"text\"", "text", ""},
        {"=TestAdd(1,2)*2", "6", ""},
        {"=-TestAdd(1,2)", "-3", ""},
        {"=TestAdd(DATE(2024,3,1),1)", "45353", ""},
        {"=TestJoin(\"d\",DATE(2024,3,1)-1)", "d|45351", ""},
        {"=Nope(1)+1", "#NAME?", "no function Nope"},
        {"=Sheet9!A1", "#REF!", "no sheet Sheet9"},
        {"=TestAdd(1,2,3)", "#VALUE!", "too many arguments for TestAdd"},
        {"=1+", "#NAME?", "ends where a value was expected"},
    };
    int row = 0;
    for (const Case& c : cases) {
        const CellAddress cell = host_->CellAt(row++, 0);
        EXPECT_EQ(host_->Evaluate(cell, c.formula).DisplayText(), c.shown) << c.formula;
        const std::string why = host_->EvaluationError(cell);
        if (*c.reason == '\0')
            EXPECT_EQ(why, "") << c.formula;
        else
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.formula << ": " << why;
    }
    // Later cells refer to earlier ones, as a user builds a date and uses it.
    EXPECT_EQ(Eval(40, "=DATE(2024,3,1)").DisplayText(), "45352");
    EXPECT_EQ(Eval(41, "=A41+1").DisplayText(), "45353");
    EXPECT_EQ(Eval(42, "=TestAdd(A42-1,0)").DisplayText(), "45352");
}

// A formula typed above the cells it reads shows their values once they are entered, as in
// Excel, and so do the cells that read it; a block's cells count one by one.
TEST_F(ExcelHostTest, AFormulaAboveTheCellsItReadsFollowsThemWhenTheyAreEntered) {
    Load();
    auto cell = [&](int row, int column) { return host_->CellAt(row, column); };
    auto enter = [&](int row, int column, const std::string& formula) {
        host_->Evaluate(cell(row, column), formula);
        return host_->RecalculateReadersOf({cell(row, column)});
    };
    using Dependents = std::map<CellAddress, ExcelValue>;
    // A1 reads A2 before it holds anything; A3 reads both.
    EXPECT_EQ(Eval(0, "=A2*2").DisplayText(), "0");
    EXPECT_EQ(enter(1, 0, "=TestAdd(2,3)"), (Dependents{{cell(0, 0), ExcelValue::Number(10)}}));
    EXPECT_EQ(enter(2, 0, "=A1+A2"), Dependents{});
    EXPECT_EQ(host_->Book().Cell(cell(2, 0)), ExcelValue::Number(15));
    // A chain typed bottom up: each entry reaches every cell above that reads it.
    EXPECT_EQ(enter(0, 2, "=C2+1"), Dependents{});
    EXPECT_EQ(enter(1, 2, "=C3+1"), (Dependents{{cell(0, 2), ExcelValue::Number(2)}}));
    EXPECT_EQ(enter(2, 2, "=40"),
              (Dependents{{cell(0, 2), ExcelValue::Number(42)}, {cell(1, 2), ExcelValue::Number(41)}}));
    // A block waits for each of its cells; a cell nobody read changes nothing.
    EXPECT_EQ(enter(0, 4, "=TestEcho(E2:E3)"), Dependents{});
    EXPECT_EQ(enter(1, 4, "=7").count(cell(0, 4)), 1u);
    EXPECT_EQ(enter(2, 4, "=8").count(cell(0, 4)), 1u);
    EXPECT_EQ(enter(5, 5, "=9"), Dependents{});
    // A paste is calculated again once after its last cell; the cells that read cells entered
    // before them are not; a circle of references ends.
    auto paste = [&](int column, const std::vector<std::string>& formulas) {
        std::vector<CellAddress> cells;
        for (const std::string& formula : formulas) {
            cells.push_back(cell(static_cast<int>(cells.size()), column));
            host_->Evaluate(cells.back(), formula);
        }
        return host_->RecalculateReadersOf(cells);
    };
    EXPECT_EQ(paste(6, {"=G3+G2", "=G3*2", "=1"}),
              (Dependents{{cell(0, 6), ExcelValue::Number(3)}, {cell(1, 6), ExcelValue::Number(2)}}));
    EXPECT_EQ(paste(7, {"=1", "=H1+1", "=H2+H1"}), Dependents{});
    EXPECT_EQ(host_->Book().Cell(cell(2, 7)), ExcelValue::Number(3));
    EXPECT_LE(paste(8, {"=I2+1", "=I1+1", "=I3"}).size(), 2u);
}

TEST_F(ExcelHostTest, TodayIsTheLocalDayOfTheSettableClock) {
    Load();
    using namespace std::chrono;
    const Clock::time_point noon = sys_days{year{2024} / March / 1} + hours{12};
    Clock::SetFixed(noon);
    const SYSTEMTIME local = ToLocalSystemTime(noon);
    const double expected = DateSerial(local.wYear, local.wMonth, local.wDay);
    EXPECT_EQ(Eval(0, "=TODAY()"), ExcelValue::Number(expected));
    EXPECT_EQ(Eval(1, "=TODAY()-DATE(2024,2,29)"), ExcelValue::Number(expected - 45351));
    EXPECT_EQ(Eval(2, "=TODAY(1)").DisplayText(), "#VALUE!");
    Clock::ResetToReal();
}

TEST_F(ExcelHostTest, ReferencesAreLookedUpAndExcelOwnedResultsFreed) {
    Load();
    host_->Book().SetCell(host_->CellAt(0, 1), ExcelValue::Number(5));
    EXPECT_EQ(Eval(0, "=TestEcho(B1)"), ExcelValue::Number(5));
    EXPECT_EQ(Eval(1, "=TestEcho(\"text\")"), ExcelValue::TextUtf8("text"));
    EXPECT_EQ(Eval(2, "=TestEcho(A1)"), ExcelValue::Number(5));  // the cell above holds the echo
    EXPECT_EQ(Eval(3, "=TestSheet()"), ExcelValue::TextUtf8("[Book1.xlsx]Sheet1"));
    EXPECT_EQ(host_->OutstandingHostMemory(), 0u);
}

TEST_F(ExcelHostTest, Excel12FormOnlyInExcel12) {
    Load("16.0");
    int before = FreeCount(*host_);
    EXPECT_EQ(Eval(0, "=TestEcho12(12.5)"), ExcelValue::TextUtf8("12.5"));
    EXPECT_EQ(FreeCount(*host_), before + 1);
    EXPECT_EQ(host_->OutstandingHostMemory(), 0u);

    Load("11.0");
    EXPECT_FALSE(host_->Excel12());
    EXPECT_EQ(Eval(0, "=TestEcho12(12.5)").DisplayText(), "#NAME?");  // "U" is refused before Excel 12
}

TEST_F(ExcelHostTest, VolatilityFollowsTheCallsOfTheCell) {
    Load();
    Eval(0, "=TestVolatile(1)");
    EXPECT_TRUE(host_->IsVolatile(host_->CellAt(0, 0)));
    Eval(0, "=TestVolatile(0)");
    EXPECT_FALSE(host_->IsVolatile(host_->CellAt(0, 0)));
}

TEST_F(ExcelHostTest, RtdConnectsRefreshesAndDisconnects) {
    Load();
    ServeFakeRtd(L"Fake.Server");
    EXPECT_EQ(Eval(0, "=TestRtd(\"Fake.Server\", \"T1\")"), ExcelValue::TextUtf8("first"));
    EXPECT_EQ(Eval(1, "=TestRtd(\"Unknown.Server\", \"T1\")").DisplayText(), "#N/A");
    ASSERT_NE(server_, nullptr);
    EXPECT_FALSE(host_->WaitForRtdUpdate(std::chrono::milliseconds(0)));
    server_->Notify();
    ASSERT_TRUE(host_->WaitForRtdUpdate(std::chrono::milliseconds(1000)));
    auto changed = host_->RefreshRtd();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed.begin()->second, ExcelValue::Number(42.5));
    // The cell now asks for another topic: the first one is let go.
    Eval(0, "=TestRtd(\"Fake.Server\", \"T2\")");
    EXPECT_EQ(disconnected_, std::vector<long>{1});
    EXPECT_EQ(host_->Rtd().TopicCount(), 1u);
    EXPECT_EQ(host_->OutstandingHostMemory(), 0u);
    host_.reset();  // its servers report to `disconnected_` until they end
}

// Cells entered together (a paste) connect their new topics together once they are all in:
// until then they are calculated with the first value the server's last new topic had, and only
// the cells whose own first value differs are calculated again; a topic let go before it was
// connected never reaches the server, and a refresh connects what still waits first.
TEST_F(ExcelHostTest, TopicsEnteredTogetherAreConnectedTogether) {
    Load();
    ServeFakeRtd();
    const auto cell = [this](int row) { return host_->CellAt(row, 0); };
    host_->SetRtdConnectsWait(true);
    Eval(0, "=TestRtd(\"Fake.Server\", \"T1\")");
    Eval(1, "=TestRtd(\"Fake.Server\", \"N12\")");
    Eval(2, "=A2*2");
    Eval(3, "=TestRtd(\"Fake.Server\", \"T1\")");
    ASSERT_NE(server_, nullptr);
    EXPECT_EQ(server_->connected, 0);
    EXPECT_TRUE(host_->AwaitsRtdConnect(cell(0)));
    EXPECT_TRUE(host_->AwaitsRtdConnect(cell(3)));
    EXPECT_FALSE(host_->AwaitsRtdConnect(cell(2)));
    EXPECT_EQ(host_->Book().Cell(cell(0)).DisplayText(), "#N/A");  // no first value seen yet

    auto changed = host_->ConnectWaitingRtd();
    using Topics = std::vector<std::vector<std::wstring>>;
    EXPECT_EQ(server_->connectedTogether, (Topics{{L"T1", L"N12"}}));
    EXPECT_EQ(changed.size(), 4u);
    EXPECT_EQ(changed.at(cell(0)), ExcelValue::TextUtf8("first"));
    EXPECT_EQ(changed.at(cell(1)), ExcelValue::Number(3));
    EXPECT_EQ(changed.at(cell(2)), ExcelValue::Number(6));
    EXPECT_EQ(changed.at(cell(3)), ExcelValue::TextUtf8("first"));
    EXPECT_FALSE(host_->AwaitsRtdConnect(cell(0)));

    // Calculated with 3 (the last first value): N34 starts with it too, T9 does not.
    Eval(4, "=TestRtd(\"Fake.Server\", \"N34\")");
    Eval(5, "=TestRtd(\"Fake.Server\", \"T9\")");
    Eval(6, "=TestRtd(\"Fake.Server\", \"Gone\")");
    Eval(6, "=TestAdd(1, 1)");
    changed = host_->ConnectWaitingRtd();
    EXPECT_EQ(server_->connectedTogether.back(), (std::vector<std::wstring>{L"N34", L"T9"}));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed.at(cell(5)), ExcelValue::TextUtf8("first"));
    EXPECT_EQ(host_->Book().Cell(cell(4)), ExcelValue::Number(3));
    EXPECT_TRUE(disconnected_.empty()) << "a topic the server never knew is not disconnected";
    EXPECT_TRUE(host_->ConnectWaitingRtd().empty());
    EXPECT_EQ(server_->connectedTogether.size(), 2u);

    Eval(7, "=TestRtd(\"Fake.Server\", \"Late\")");
    host_->SetRtdConnectsWait(false);
    server_->Notify();
    ASSERT_TRUE(host_->WaitForRtdUpdate(std::chrono::milliseconds(1000)));
    changed = host_->RefreshRtd();
    EXPECT_EQ(server_->connectedTogether.back(), std::vector<std::wstring>{L"Late"});
    EXPECT_EQ(changed.at(cell(7)), ExcelValue::Number(42.5));
    // Entered alone, a topic is connected at once.
    EXPECT_EQ(Eval(8, "=TestRtd(\"Fake.Server\", \"N1\")"), ExcelValue::Number(2));
    EXPECT_EQ(server_->connectedTogether.size(), 3u);
    host_.reset();
}

// A topic two cells share stays connected while one of them still uses it, and a refresh
// reaches exactly the cells of the topics that changed.
TEST_F(ExcelHostTest, SharedTopicsStayUntilTheirLastCellLetsGo) {
    Load();
    ServeFakeRtd();
    Eval(0, "=TestRtd(\"Fake.Server\", \"Shared\")");
    Eval(1, "=TestRtd(\"Fake.Server\", \"Shared\")");
    Eval(2, "=TestRtd(\"Fake.Server\", \"Own\")");
    EXPECT_EQ(host_->Rtd().TopicCount(), 2u);
    Eval(0, "=TestAdd(1, 1)");
    EXPECT_TRUE(disconnected_.empty());
    Eval(1, "=TestAdd(1, 1)");
    EXPECT_EQ(disconnected_, std::vector<long>{1});
    EXPECT_EQ(host_->Rtd().TopicCount(), 1u);

    ASSERT_NE(server_, nullptr);
    server_->Notify();
    ASSERT_TRUE(host_->WaitForRtdUpdate(std::chrono::milliseconds(1000)));
    auto changed = host_->RefreshRtd();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed.begin()->first, host_->CellAt(2, 0));
    EXPECT_EQ(changed.begin()->second, ExcelValue::Number(42.5));
    host_.reset();  // its servers report to `disconnected_` until they end
}

// A server that no longer answers the heartbeat is dropped: its cells show #N/A instead of the
// last value, and at the next heartbeat they start the server again by themselves.
TEST_F(ExcelHostTest, CellsOfAServerThatWentAwayShowNotAvailableThenComeBack) {
    Load();
    std::vector<long> disconnected;
    std::vector<FakeRtdServer*> made;
    host_->SetRtdServerFactory([&](const std::wstring&) -> std::unique_ptr<RtdServer> {
        auto server = std::make_unique<FakeRtdServer>(&disconnected);
        made.push_back(server.get());
        return server;
    });
    Eval(0, "=TestRtd(\"Fake.Server\", \"T1\")");
    Eval(1, "=TestRtd(\"Other.Server\", \"T1\")");
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(host_->CheckRtdServers().empty()) << "both answer";
    made[0]->alive = false;
    auto changed = host_->CheckRtdServers();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed.begin()->first, host_->CellAt(0, 0));
    EXPECT_EQ(changed.begin()->second.DisplayText(), "#N/A");
    EXPECT_EQ(host_->Rtd().TopicCount(), 1u);
    changed = host_->CheckRtdServers();
    ASSERT_EQ(changed.size(), 1u) << "no new formula";
    EXPECT_EQ(changed.begin()->second, ExcelValue::TextUtf8("first"));
    EXPECT_EQ(made.size(), 3u) << "the cell started the server again";
    EXPECT_EQ(host_->Rtd().TopicCount(), 2u);
    host_.reset();  // before the list its servers write to
}

// A server that cannot be started is not kept as an answer: the cell shows #N/A and asks again
// after the pause, when the server can be had.
TEST_F(ExcelHostTest, AServerThatCouldNotStartIsAskedForAgain) {
    Load();
    std::vector<long> disconnected;
    int starts = 0;
    host_->SetRtdServerFactory([&](const std::wstring&) -> std::unique_ptr<RtdServer> {
        if (++starts == 1) return nullptr;
        return std::make_unique<FakeRtdServer>(&disconnected);
    });
    host_->Rtd().SetFailedStartPause(std::chrono::milliseconds(50));
    EXPECT_EQ(Eval(0, "=TestRtd(\"Fake.Server\", \"T1\")").DisplayText(), "#N/A");
    EXPECT_TRUE(host_->CheckRtdServers().empty()) << "within the pause";
    EXPECT_EQ(starts, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    const auto changed = host_->CheckRtdServers();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed.begin()->second, ExcelValue::TextUtf8("first"));
    EXPECT_EQ(starts, 2);
    host_.reset();
}

TEST_F(ExcelHostTest, NewHostsStartWithTheDefaultRtdFactory) {
    std::vector<long> disconnected;
    ExcelHost::SetDefaultRtdServerFactory([&](const std::wstring&) -> std::unique_ptr<RtdServer> {
        return std::make_unique<FakeRtdServer>(&disconnected);
    });
    Load();
    EXPECT_EQ(Eval(0, "=TestRtd(\"Any.Server\", \"T\")"), ExcelValue::TextUtf8("first"));
    host_.reset();
    ExcelHost::SetDefaultRtdServerFactory(nullptr);
}

TEST_F(ExcelHostTest, ScriptAnswersInPlaceOfExcelAndCallsAreRecorded) {
    Load();
    host_->Unload();
    host_->SetScript([](const CallbackCall& call) -> std::optional<CallbackAnswer> {
        if (call.function == xlfRegister) return CallbackAnswer{xlretFailed, {}};
        return std::nullopt;
    });
    host_->ClearCalls();
    std::string error;
    ASSERT_TRUE(host_->Load(TEST_XLL_PATH, error));
    int registers = 0;
    for (const CallbackCall& call : host_->Calls()) registers += call.function == xlfRegister;
    EXPECT_EQ(registers, 8);
    EXPECT_EQ(host_->FindFunction("TestAdd"), nullptr);
}

TEST_F(ExcelHostTest, UnloadClosesTheAddin) {
    Load();
    host_->Unload();
    EXPECT_FALSE(host_->IsLoaded());
    for (const Registration& r : host_->Registrations()) EXPECT_FALSE(r.active);
    int unregisters = 0;
    for (const CallbackCall& call : host_->Calls()) unregisters += call.function == xlfUnregister;
    EXPECT_EQ(unregisters, 8);
}

// A cell that refers to an RTD cell is calculated again when the RTD value arrives, as Excel
// recalculates the dependents of a changed cell.
TEST_F(ExcelHostTest, CellsThatReferToAnRtdCellFollowIt) {
    Load();
    ServeFakeRtd();
    EXPECT_EQ(Eval(0, "=TestRtd(\"Fake.Server\", \"T1\")"), ExcelValue::TextUtf8("first"));
    EXPECT_EQ(Eval(1, "=A1*2").DisplayText(), "#VALUE!");
    EXPECT_EQ(Eval(2, "=A2+1").DisplayText(), "#VALUE!");
    EXPECT_EQ(Eval(3, "=5").DisplayText(), "5");
    ASSERT_NE(server_, nullptr);
    server_->Notify();
    ASSERT_TRUE(host_->WaitForRtdUpdate(std::chrono::milliseconds(1000)));
    const auto changed = host_->RefreshRtd();
    ASSERT_EQ(changed.size(), 3u);
    EXPECT_EQ(changed.at(host_->CellAt(1, 0)), ExcelValue::Number(85));
    EXPECT_EQ(changed.at(host_->CellAt(2, 0)), ExcelValue::Number(86));
    host_.reset();
}

// Arithmetic on an answer still to come shows #VALUE!; the cell is told pending until the call
// answers, so that a run waiting for the answers does not end on that error, and so are the cells
// that read it, down a chain, and only they.
TEST_F(ExcelHostTest, ACellIsPendingWhileACallInItAnswersAValueStillToCome) {
    Load();
    ServeFakeRtd();
    host_->SetPendingAnswer([](const ExcelValue& value) { return value == ExcelValue::TextUtf8("first"); });
    const CellAddress a1 = host_->CellAt(0, 0), a2 = host_->CellAt(1, 0), a3 = host_->CellAt(2, 0);
    EXPECT_EQ(Eval(0, "=TestRtd(\"Fake.Server\", \"T1\")*2").DisplayText(), "#VALUE!");
    EXPECT_EQ(Eval(1, "=A1+1").DisplayText(), "#VALUE!");
    EXPECT_EQ(Eval(2, "=TestAdd(1,2)").DisplayText(), "3");
    const CellAddress a4 = host_->CellAt(3, 0), a5 = host_->CellAt(4, 0);
    EXPECT_EQ(Eval(3, "=A2*A3").DisplayText(), "#VALUE!");
    EXPECT_EQ(Eval(4, "=A4+A5").DisplayText(), "#VALUE!");
    EXPECT_TRUE(host_->IsPending(a1));
    EXPECT_TRUE(host_->IsPending(a2)) << "it reads a pending cell";
    EXPECT_FALSE(host_->IsPending(a3));
    EXPECT_TRUE(host_->IsPending(a4)) << "it reads a cell that reads a pending one";
    EXPECT_TRUE(host_->IsPending(a5));
    ASSERT_NE(server_, nullptr);
    server_->Notify();
    ASSERT_TRUE(host_->WaitForRtdUpdate(std::chrono::milliseconds(1000)));
    host_->RefreshRtd();
    EXPECT_EQ(host_->Book().Cell(a1), ExcelValue::Number(85));
    EXPECT_EQ(host_->Book().Cell(a4), ExcelValue::Number(258));
    // A cell that reads itself is not held pending by its own last state.
    for (const CellAddress& cell : {a1, a2, a4, a5}) EXPECT_FALSE(host_->IsPending(cell));
    // The same call answering "first" again makes the cell pending again.
    Eval(0, "=TestRtd(\"Fake.Server\", \"T2\")");
    EXPECT_TRUE(host_->IsPending(a1));
    host_.reset();
}

}  // namespace
}  // namespace jov::excel

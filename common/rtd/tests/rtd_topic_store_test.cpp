#include "common/rtd/rtd_topic_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <thread>
#include <vector>

#include "common/rtd/tests/rtd_test_support.h"
#include "common/settings/global_options_lite.h"

namespace {

using jov::rtdtest::ReadAnswer;
using jov::rtdtest::TopicStrings;

// A store with its four workers (no threads of their own) and a client context.
class TopicStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        options.Initialize();
        store = std::make_unique<CRTDTopicStore>(&context, &options);
        store->SetWorkers(std::make_unique<CRTDDataThreadDay>(&options),
                          std::make_unique<CRTDDataThreadHistoric>(&options),
                          std::make_unique<CRTDDataThreadOther>(&options),
                          std::make_unique<CRTDDataThreadHistoricIntraDay>(&options));
    }

    // ConnectData; answers the value (VT_R8 number or the pending value).
    VARIANT Connect(int topicId, std::initializer_list<std::wstring> strings,
                    VARIANT_BOOL* getNew = nullptr) {
        SAFEARRAY* array = TopicStrings(strings);
        VARIANT value;
        VariantInit(&value);
        VARIANT_BOOL flag = VARIANT_FALSE;
        store->ConnectTopic(topicId, array, getNew ? getNew : &flag, &value);
        SafeArrayDestroy(array);
        return value;
    }

    // Where a topic was filed: the index holding it in a pending list.
    static int PendingIn(CRTDSourceIndex* index) { return index ? index->PendingCount() : -1; }

    CGlobalOptionsLite options;
    CRTDClientContext context;
    std::unique_ptr<CRTDTopicStore> store;
};

TEST_F(TopicStoreTest, NewDataTopicAnswersThePendingValue) {
    VARIANT_BOOL getNew = VARIANT_FALSE;
    VARIANT value = Connect(1, {L"100", L"ibm", L"tradier"}, &getNew);
    EXPECT_EQ(getNew, VARIANT_TRUE);
    ASSERT_EQ(value.vt, VT_R8);
    EXPECT_DOUBLE_EQ(value.dblVal, -986732145.0);
    EXPECT_EQ(store->TopicCount(), 1);
    // A quote of TRADIER goes to the Day worker's real-time slot 13, under the upper-cased symbol.
    CTopicInfo* topic = store->FindTopic(1);
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->GetFieldId(), 100);
    EXPECT_EQ(context.FindOrAddSymbol(L"IBM")->useCount, 1);
    int filed = 0;
    store->Day()->ForEachIndex([&](CRTDSourceIndex& index) {
        EXPECT_EQ(index.GetSourceCode(), 13);
        filed += index.PendingCount();
    });
    EXPECT_EQ(filed, 1);
    EXPECT_EQ(store->ChangeSet(0)->PendingAdditions().load(), 1);
}

TEST_F(TopicStoreTest, IgnoredAndUnroutableTopicsKeepThePendingValueWithoutRecord) {
    const VARIANT values[] = {Connect(1, {L"1000001", L"IBM"}), Connect(2, {L"2000", L"IBM"}),
                              Connect(3, {L"-1"})};
    for (const VARIANT& value : values) EXPECT_DOUBLE_EQ(value.dblVal, -986732145.0);
    EXPECT_EQ(store->TopicCount(), 0);
    store->DisconnectTopic(2);  // never connected: nothing changes
    EXPECT_EQ(store->TopicCount(), 0);
}

TEST_F(TopicStoreTest, PauseCommandAnswersTwoThenOne) {
    VARIANT first = Connect(1, {L"-999", L"FromExcel", L"FromExcel", L"7", L"1020", L"0"});
    VARIANT second = Connect(2, {L"-999", L"FromExcel", L"FromExcel", L"7", L"1020", L"0"});
    ASSERT_EQ(first.vt, VT_R8);
    EXPECT_DOUBLE_EQ(first.dblVal, 2.0);
    EXPECT_DOUBLE_EQ(second.dblVal, 1.0);
    EXPECT_EQ(store->GetConnectionNumber(), 7);
    EXPECT_EQ(context.connectionNumber, 7);
    EXPECT_EQ(store->TopicCount(), 0);
}

TEST_F(TopicStoreTest, FrequencyAndRefreshCommands) {
    VARIANT value = Connect(1, {L"-999", L"FromExcel", L"FromExcel", L"3", L"1030", L"25"});
    EXPECT_EQ(value.vt, VT_EMPTY);  // not written
    EXPECT_EQ(options.GetLong(76), 25);
    Connect(2, {L"-999", L"FromExcel", L"FromExcel", L"3", L"1010", L"0"});
    EXPECT_TRUE(store->IsResetRequested());
    Connect(3, {L"-999", L"FromExcel", L"FromExcel", L"3", L"1099", L"0"});  // unknown: ignored
}

// An engine connection that records the sign-on.
class FakeEngine : public CRTDEngineLink {
  public:
    bool IsConnected() const override { return connected; }
    short PassMessage(long code, const CString& text, CString& text2, double& value) override {
        codes.push_back(code);
        name = text;
        sentText2 = text2;
        sentValue = value;
        value = 55;
        text2 = L"OK";
        return 0;
    }
    void SetConnectionNumber(int number) override { connection = number; }
    bool connected = true;
    std::vector<long> codes;
    CString name, sentText2;
    double sentValue = 0;
    int connection = 0;
};

TEST_F(TopicStoreTest, StartCommandSignsOnThroughTheApplicationsEngine) {
    FakeEngine engine;
    context.appEngine = &engine;
    context.clientName = L"BRIDGE";
    Connect(1, {L"-999", L"FromExcel", L"FromExcel", L"9", L"1000", L"4"});
    ASSERT_EQ(engine.codes, std::vector<long>{2000});
    EXPECT_EQ(engine.name, L"BRIDGE");
    EXPECT_EQ(engine.sentText2, L"exe");
    EXPECT_DOUBLE_EQ(engine.sentValue, 9);
    EXPECT_EQ(engine.connection, 55);
    EXPECT_EQ(context.connectionNumber, 9);
    EXPECT_EQ(options.GetLong(76), 4);

    engine.connected = false;  // no engine: the command does nothing
    Connect(2, {L"-999", L"FromExcel", L"FromExcel", L"9", L"1000", L"8"});
    EXPECT_EQ(engine.codes.size(), 1u);
    EXPECT_EQ(options.GetLong(76), 4);
}

TEST_F(TopicStoreTest, SecondStatusTopicUnderOneIdReplacesTheFirst) {
    Connect(5, {L"1000000", L"", L"", L"0"});
    Connect(5, {L"1000000", L"", L"", L"10"});
    EXPECT_EQ(store->StatusTopicCount(), 1);
    store->DisconnectTopic(5);
    EXPECT_EQ(store->StatusTopicCount(), 0);
}

TEST_F(TopicStoreTest, HistoryFieldWithoutDateIsServedByItsQuoteTwin) {
    // 10004 (jovhVolume) without a date is 105; TRADIER (13) files under 22, SCHWAB (14) under 11.
    Connect(1, {L"10004", L"IBM", L"TRADIER", L"0"});
    Connect(2, {L"10004", L"IBM", L"SCHWAB", L"0"});
    EXPECT_EQ(store->FindTopic(1)->GetFieldId(), 105);
    std::vector<int> codes;
    store->Day()->ForEachIndex([&](CRTDSourceIndex& index) { codes.push_back(index.GetSourceCode()); });
    EXPECT_EQ(codes, (std::vector<int>{11, 22}));
    // With a date it stays a history topic of the Historic worker (TRADIER 1002: slot 2).
    Connect(3, {L"10004", L"IBM", L"TRADIER", L"45000"});
    EXPECT_EQ(store->FindTopic(3)->GetFieldId(), 10004);
    EXPECT_EQ(PendingIn(store->Historic()->SlotIndex(2)), 1);
}

TEST_F(TopicStoreTest, AccountPositionsFileUnderTheSymbolCaret) {
    VARIANT value = Connect(1, {L"400001", L"acct1", L"tradier", L"msft", L"3"});
    EXPECT_DOUBLE_EQ(value.dblVal, -986732145.0);
    auto* position = dynamic_cast<CTopicInfoAccountPosition*>(store->FindTopic(1));
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->GetAccount(), L"ACCT1");
    EXPECT_EQ(position->GetSymbol(), L"MSFT");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(position->GetParam(i), 3);
    EXPECT_EQ(context.FindOrAddSymbol(L"^^^")->useCount, 1);
}

TEST_F(TopicStoreTest, WorkerSlotsByCode) {
    // Historic-type slots of the Day worker.
    const std::pair<int, int> slots[] = {{1031, 0},  {1015, 1},  {1024, 10}, {1033, 11}, {1036, 14},
                                         {1028, 15}, {1002, 16}, {1001, -1}, {1025, -1}};
    for (auto [code, slot] : slots) EXPECT_EQ(CRTDDataThreadDay::HistoricTypeSlot(code), slot) << code;
    // Kind by kind, the worker that takes a topic.
    CRTDDataThreadDay* day = store->Day();
    EXPECT_NE(day->IndexForSource(L"X", 5, 1, 100, 0), nullptr);
    EXPECT_EQ(day->IndexForSource(L"X", 23, 1, 100, 0), nullptr);
    EXPECT_EQ(day->IndexForSource(L"X", 5, 3, 136, 0), nullptr);
    EXPECT_EQ(day->IndexForHistoricType(L"X", 1003, 7, 80000, 0), nullptr);
    EXPECT_NE(day->IndexForHistoricType(L"X", 1028, 7, 80000, 0), nullptr);
    EXPECT_EQ(store->Historic()->IndexForSource(L"X", 1039, 0, 10024, 1), nullptr);
    EXPECT_NE(store->Historic()->IndexForSource(L"X", 1038, 0, 10024, 1), nullptr);
    EXPECT_EQ(store->HistoricIntraDay()->IndexForSource(L"X", 1003, 0, 10024, 1), nullptr);
    CRTDDataThreadOther* other = store->Other();
    EXPECT_EQ(other->IndexForTopic(L"X", 5, 1, 100, 0), nullptr);  // no generic index yet
    CRTDSourceIndex* generic = other->IndexForTopic(L"X", 5, 1, 221, 0);
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->GetSourceCode(), 3000);
    EXPECT_EQ(other->IndexForTopic(L"X", 5, 1, 100, 0), generic);
    EXPECT_EQ(other->IndexForTopic(L"", 2005, 6, 219, 0)->GetName(), L"FINDYNAMICS");
    EXPECT_EQ(other->IndexForTopic(L"", 2003, 3, 136, 0)->GetName(), L"AAII");
    EXPECT_EQ(other->IndexForTopic(L"", -1, 0, 100, 0)->GetName(), L"NOTVALID");
    EXPECT_EQ(other->IndexForTopic(L"", 2007, 3, 136, 0), nullptr);
}

TEST_F(TopicStoreTest, FinDynamicsTopicCarriesItsTextsAndScale) {
    Connect(1, {L"219", L"IBM", L"FINDYNAMICS", L"0", L"0", L"0", L"0", L"0", L"0", L" revenue ", L"q1",
                L"c3", L"mln"});
    auto* topic = dynamic_cast<CTopicInfoFinDynamics*>(store->FindTopic(1));
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->GetConcept(0), L"REVENUE");
    EXPECT_EQ(topic->GetScaleCode(), L"MLN");
    EXPECT_EQ(topic->GetDivisor(), 1000000);
    EXPECT_EQ(store->Other()->IndexForTopic(L"", 2005, 6, 219, 0)->PendingCount(), 1);
}

TEST_F(TopicStoreTest, ShortTopicArraysReadMissingNumbersAsZero) {
    Connect(1, {L"10024", L"IBM"});
    CTopicInfo* topic = store->FindTopic(1);
    ASSERT_NE(topic, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(topic->GetParam(i), 0);
}

TEST_F(TopicStoreTest, PausedStoreWithoutFullRefreshDeliversNothing) {
    Connect(1, {L"1000000", L"", L"", L"0"});
    Connect(2, {L"-999", L"FromExcel", L"FromExcel", L"1", L"1020", L"0"});
    int count = -5;
    SAFEARRAY* array = nullptr;
    store->CollectChanges(&count, &array);
    EXPECT_EQ(count, 0);  // always set, though nothing is delivered
    EXPECT_EQ(array, nullptr);
}

TEST_F(TopicStoreTest, FullRefreshDeliversStatusTopicsFirstThenTopicsInIdOrder) {
    Connect(30, {L"100", L"IBM", L"TRADIER"});
    Connect(10, {L"100", L"MSFT", L"TRADIER"});
    Connect(20, {L"1000000", L"", L"", L"0"});
    store->SetRefreshState(1);
    for (int i = 0; i < 4; ++i) store->ChangeSet(i)->RefreshState().store(2);
    store->RefreshState().store(2);
    int count = 0;
    SAFEARRAY* array = nullptr;
    store->CollectChanges(&count, &array);
    ASSERT_EQ(count, 3);
    auto columns = ReadAnswer(array, count);
    EXPECT_EQ(columns[0].topicId, 20);
    EXPECT_DOUBLE_EQ(columns[0].number, 2);  // status type 0: the number of topics
    EXPECT_EQ(columns[1].topicId, 10);
    EXPECT_EQ(columns[2].topicId, 30);
    EXPECT_EQ(store->RefreshState().load(), 0);
}

// A status topic as jovTrace(Type) sends it (symbol and source texts, then the numbers, as a quote
// formula's): the type selects what it shows. One without a meaning of its own shows a random
// number in 1 to 1000 at every delivery, whatever the largest number the system's generator gives.
TEST_F(TopicStoreTest, StatusTypesWithoutAMeaningDrawNumbersFromOneToAThousand) {
    Connect(1, {L"1000000", L"", L"", L"50"});
    Connect(2, {L"1000000", L"", L"", L"11"});
    Connect(3, {L"1000000", L"", L"", L"-7"});
    Connect(4, {L"1000000", L"", L"", L"0"});  // the number of data topics
    Connect(5, {L"100", L"IBM", L"TRADIER"});
    double lowest = 1e300, highest = -1e300;
    for (int draw = 0; draw < 400; ++draw) {
        int count = 0;
        SAFEARRAY* array = nullptr;
        store->CollectChanges(&count, &array);
        ASSERT_EQ(count, 4);
        for (const jov::rtdtest::Delivered& column : ReadAnswer(array, count)) {
            if (column.topicId == 4) {
                ASSERT_EQ(column.number, 1.0);
                continue;
            }
            ASSERT_GE(column.number, 1.0) << "topic " << column.topicId << ", draw " << draw;
            ASSERT_LE(column.number, 1000.0) << "topic " << column.topicId << ", draw " << draw;
            lowest = std::min(lowest, column.number);
            highest = std::max(highest, column.number);
        }
    }
    // 1,200 draws spread over the whole range, not bunched at one end of it.
    EXPECT_LT(lowest, 100.0);
    EXPECT_GT(highest, 900.0);
}

// A topic the engine has not answered yet (the bridge skips it: no value) is left out of a full
// delivery as of every other, so that its cell goes on showing that no answer came, not a 0.
TEST_F(TopicStoreTest, FullRefreshLeavesOutTopicsStillWithoutAValue) {
    Connect(1, {L"100", L"IBM", L"TRADIER"});
    Connect(2, {L"100", L"MSFT", L"TRADIER"});
    store->FindTopic(1)->SetNumber(0.0, CTopicInfo::kAnswerNoValue);
    store->FindTopic(2)->SetNumber(101.5, CTopicInfo::kAnswerLive);
    for (int i = 0; i < 4; ++i) store->ChangeSet(i)->RefreshState().store(2);
    store->RefreshState().store(2);
    int count = 0;
    SAFEARRAY* array = nullptr;
    store->CollectChanges(&count, &array);
    ASSERT_EQ(count, 1);
    auto columns = ReadAnswer(array, count);
    EXPECT_EQ(columns[0].topicId, 2);
    EXPECT_DOUBLE_EQ(columns[0].number, 101.5);
}

TEST_F(TopicStoreTest, ChangedTopicsAreDeliveredFromTheChangeSets) {
    Connect(1, {L"100", L"IBM", L"TRADIER"});
    CTopicInfo* topic = store->FindTopic(1);
    topic->SetNumber(101.5, CTopicInfo::kAnswerLive);
    store->ChangeSet(0)->Queue(topic);
    store->ChangeSet(0)->HandOver();
    int count = 0;
    SAFEARRAY* array = nullptr;
    store->CollectChanges(&count, &array);
    ASSERT_EQ(count, 1);
    auto columns = ReadAnswer(array, count);
    EXPECT_EQ(columns[0].topicId, 1);
    EXPECT_DOUBLE_EQ(columns[0].number, 101.5);
    // Nothing waits now: no array.
    count = 0;
    array = nullptr;
    store->CollectChanges(&count, &array);
    EXPECT_EQ(array, nullptr);
}

TEST_F(TopicStoreTest, DisconnectBeforeFilingDropsAfterFilingCountsARemoval) {
    Connect(1, {L"100", L"IBM", L"TRADIER"});
    Connect(2, {L"100", L"MSFT", L"TRADIER"});
    CTopicInfo* early = store->FindTopic(1);
    store->DisconnectTopic(1);
    EXPECT_TRUE(early->IsDropped());

    // File topic 2 as a worker would, then disconnect it.
    CRTDSourceIndex* index = nullptr;
    store->Day()->ForEachIndex([&](CRTDSourceIndex& i) { index = &i; });
    ASSERT_NE(index, nullptr);
    for (CRTDTempAdditionInfo& addition : index->TakePending()) {
        if (addition.topic->IsDropped()) {
            delete addition.topic;
            continue;
        }
        CRTDDataBySymbol* entry =
            index->FindOrAddSymbol(reinterpret_cast<std::uintptr_t>(addition.symbolUse));
        ASSERT_TRUE(addition.topic->FileWith(entry->SymbolLevel()));
        entry->SymbolLevel()->Topics().OrderedInsert(addition.topic);
    }
    index->TakePending().clear();
    store->DisconnectTopic(2);
    EXPECT_EQ(index->Counters().pendingRemovals.load(), 1);
    EXPECT_EQ(store->ChangeSet(0)->PendingRemovals().load(), 1);
    EXPECT_EQ(store->TopicCount(), 0);
}

TEST_F(TopicStoreTest, ReconnectingATopicIdDisconnectsTheRecordItReplaces) {
    Connect(1, {L"100", L"IBM", L"TRADIER"});
    CTopicInfo* first = store->FindTopic(1);
    Connect(1, {L"100", L"MSFT", L"TRADIER"});
    EXPECT_TRUE(first->IsDropped());
    EXPECT_NE(store->FindTopic(1), first);
    EXPECT_EQ(store->TopicCount(), 1);
}

// Several threads connect and disconnect topics while worker threads file and delete them and a
// refresh thread collects: every topic ends up in exactly one place. Run under ThreadSanitizer
// by the common_rtd_tsan_tests target.
TEST_F(TopicStoreTest, ConcurrentConnectsDisconnectsAndWorkersLoseNothing) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 300;
    std::atomic<int> filed{0};
    std::atomic<int> dropped{0};
    std::atomic<int> removed{0};

    auto work = [&](CRTDSourceIndex& index) {
        auto& pending = index.TakePending();
        for (CRTDTempAdditionInfo& addition : pending) {
            CRTDDataBySymbol* entry =
                index.FindOrAddSymbol(reinterpret_cast<std::uintptr_t>(addition.symbolUse));
            if (addition.topic->FileWith(entry->SymbolLevel())) {
                entry->SymbolLevel()->Topics().OrderedInsert(addition.topic);
                addition.topic->SetNumber(1.0, CTopicInfo::kAnswerLive);
                index.Counters().changeSet->Queue(addition.topic);
                filed.fetch_add(1);
            } else {
                delete addition.topic;
                dropped.fetch_add(1);
            }
        }
        pending.clear();
        // Disconnected topics leave the change set and are deleted, as the workers do.
        for (CRTDDataBySymbol* entry : index) {
            CTopicArray& topics = entry->SymbolLevel()->Topics();
            for (int at = topics.GetSize() - 1; at >= 0; --at) {
                CTopicInfo* topic = topics[at];
                if (topic->GetState() != CTopicInfo::kStateDisconnected) continue;
                index.Counters().changeSet->Forget(topic);
                topics.RemoveAt(at);
                delete topic;
                removed.fetch_add(1);
            }
        }
        index.Counters().changeSet->HandOver();
    };
    // Create the one index first, so that the worker pass below sees a fixed slot.
    Connect(0, {L"100", L"WARMUP", L"TRADIER"});
    CRTDSourceIndex* index = nullptr;
    store->Day()->ForEachIndex([&](CRTDSourceIndex& i) { index = &i; });
    ASSERT_NE(index, nullptr);

    std::atomic<bool> stopWorker{false};
    std::thread filer([&] {
        while (!stopWorker.load()) work(*index);
        work(*index);
        work(*index);
    });
    std::thread refresher([&] {
        while (!stopWorker.load()) {
            int count = 0;
            SAFEARRAY* array = nullptr;
            store->CollectChanges(&count, &array);
            if (array) SafeArrayDestroy(array);
        }
    });
    std::vector<std::thread> clients;
    for (int t = 0; t < kThreads; ++t) {
        clients.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                const int id = 1 + t * kPerThread + i;
                const std::wstring symbol = L"S" + std::to_wstring(id % 37);
                SAFEARRAY* strings = TopicStrings({L"100", symbol, L"TRADIER"});
                VARIANT value;
                VariantInit(&value);
                VARIANT_BOOL getNew = VARIANT_FALSE;
                store->ConnectTopic(id, strings, &getNew, &value);
                SafeArrayDestroy(strings);
                if (i % 2 == 0) store->DisconnectTopic(id);
            }
        });
    }
    for (auto& client : clients) client.join();
    stopWorker.store(true);
    filer.join();
    refresher.join();

    const int connected = kThreads * kPerThread + 1;
    const int disconnected = kThreads * kPerThread / 2;
    EXPECT_EQ(store->TopicCount(), connected - disconnected);
    EXPECT_EQ(filed.load() + dropped.load(), connected);
    // Every disconnected topic was either dropped before filing or counted for removal.
    EXPECT_EQ(dropped.load() + index->Counters().pendingRemovals.load(), disconnected);
    EXPECT_EQ(removed.load(), index->Counters().pendingRemovals.load());
    EXPECT_EQ(index->PendingCount(), 0);
}

TEST_F(TopicStoreTest, DestructorWaitsForWorkerThreadsThatEnd) {
    // A worker whose thread ends when asked to stop.
    class ThreadedOther : public CRTDDataThreadOther {
      public:
        explicit ThreadedOther(const CGlobalOptionsLite* options) : CRTDDataThreadOther(options) {
            thread = std::thread([this] {
                while (!IsStopRequested()) std::this_thread::yield();
                ended.store(true);
            });
        }
        ~ThreadedOther() override { thread.join(); }
        bool HasEnded() const override { return ended.load(); }
        std::thread thread;
        std::atomic<bool> ended{false};
    };
    auto local = std::make_unique<CRTDTopicStore>(&context, &options);
    local->SetWorkers(std::make_unique<CRTDDataThreadDay>(&options),
                      std::make_unique<CRTDDataThreadHistoric>(&options),
                      std::make_unique<ThreadedOther>(&options),
                      std::make_unique<CRTDDataThreadHistoricIntraDay>(&options));
    local.reset();  // returns once the thread has ended, and joins it
    SUCCEED();
}

TEST_F(TopicStoreTest, AltDateZeroSources) {
    // Every setting at "<UNUSED>" (real-time code 4): no alternative source.
    EXPECT_FALSE(store->HasAltDateZeroSource(1001));
    EXPECT_FALSE(store->HasAltDateZeroSource(1015));
    EXPECT_FALSE(store->HasAltDateZeroSource(1031));
    EXPECT_FALSE(store->HasAltDateZeroSource(1002));
}

// Topic strings as a COM script sends them: an array of VARIANTs, numbers as numbers.
SAFEARRAY* VariantTopicStrings(std::initializer_list<std::wstring> strings) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(strings.size()));
    LONG index = 0;
    for (const std::wstring& text : strings) {
        VARIANT value;
        VariantInit(&value);
        wchar_t* end = nullptr;
        const long number = std::wcstol(text.c_str(), &end, 10);
        if (!text.empty() && *end == L'\0') {
            value.vt = VT_I4;
            value.lVal = number;
        } else {
            value.vt = VT_BSTR;
            value.bstrVal = SysAllocString(text.c_str());
        }
        SafeArrayPutElement(array, &index, &value);
        VariantClear(&value);
        ++index;
    }
    return array;
}

TEST(TopicRequestTest, ReadsTheStringsOfEitherArrayKindUpToItsKindsLast) {
    const std::wstring longSymbol(100, L'q');
    struct Case {
        std::initializer_list<std::wstring> strings;
        int fieldId;
        const wchar_t* symbol;
        const wchar_t* source;
        int p0;
        const wchar_t* text0;
    };
    const Case cases[] = {
        // An index text field reads its name from the tenth string, cleaned.
        {{L"10139", L" ibm ", L"norgate", L"5", L"0", L"0", L"0", L"0", L"0", L" sp 500 "},
         10139,
         L"IBM",
         L"NORGATE",
         5,
         L"SP 500"},
        // A quote field reads nine strings: a tenth is not one of its texts.
        {{L"100", L"msft", L"eodhd", L"2", L"0", L"0", L"0", L"0", L"0", L"extra", L"more"},
         100,
         L"MSFT",
         L"EODHD",
         2,
         L""},
        // Fewer strings than the kind reads: the rest stay empty.
        {{L"100", L"aapl"}, 100, L"AAPL", L"", 0, L""},
        // Texts longer than the store keeps are cut.
        {{L"100", longSymbol, L"yahoo"}, 100, nullptr, L"YAHOO", 0, L""},
    };
    for (const Case& c : cases) {
        for (const bool variants : {false, true}) {
            SCOPED_TRACE(::testing::Message() << c.fieldId << " variants " << variants);
            SAFEARRAY* array = variants ? VariantTopicStrings(c.strings) : TopicStrings(c.strings);
            const CRTDTopicRequest request = CRTDTopicRequest::Parse(array);
            SafeArrayDestroy(array);
            EXPECT_EQ(request.fieldId, c.fieldId);
            if (c.symbol)
                EXPECT_STREQ(request.symbol.GetString(), c.symbol);
            else
                EXPECT_EQ(request.symbol.GetLength(), CRTDTopicStore::kTextLimit);
            EXPECT_STREQ(request.source.GetString(), c.source);
            EXPECT_EQ(request.params[0], c.p0);
            EXPECT_STREQ(request.texts[0].GetString(), c.text0);
        }
    }
    // No array at all: an empty request.
    EXPECT_EQ(CRTDTopicRequest::Parse(nullptr).fieldId, 0);
}

}  // namespace

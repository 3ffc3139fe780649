#include "common/rtd/rtd_indexes.h"

#include <gtest/gtest.h>

#include "common/rtd/tests/rtd_test_support.h"

namespace {

constexpr int kParams[6] = {};

// Counts destroyed records, to show who frees what.
int g_destroyed = 0;
class CountedTopic : public CTopicInfo {
  public:
    CountedTopic(int id) : CTopicInfo(id, 100, kParams) {}
    ~CountedTopic() override { ++g_destroyed; }
};

SAFEARRAY* AnswerArray(int columns) {
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {static_cast<ULONG>(columns), 0}};
    return SafeArrayCreate(VT_VARIANT, 2, bounds);
}

TEST(SourceIndexTest, SourceKindsOfCodes) {
    const std::pair<int, int> cases[] = {{0, 0},    {22, 0},   {1000, 1}, {1013, 1}, {1014, 0}, {1015, 1},
                                         {1037, 1}, {2000, 3}, {2005, 3}, {3000, 2}, {-1, 0}};
    for (auto [code, kind] : cases) EXPECT_EQ(SourceKindOfCode(code), kind) << code;
}

TEST(SourceIndexTest, FreeDeletesFiledRecordsAndRecordsStillPending) {
    g_destroyed = 0;
    CRTDChangeSet changes;
    std::atomic<int> state{0};
    CRTDSourceIndex index(L"TRADIER", 13, &state, &changes);
    EXPECT_EQ(index.GetSourceKind(), 0);
    // One record filed under a symbol, two still waiting in the pending list.
    CRTDDataBySymbol* entry = index.FindOrAddSymbol(42);
    EXPECT_EQ(index.FindOrAddSymbol(42), entry);
    auto* filed = new CountedTopic(1);
    ASSERT_TRUE(filed->FileWith(entry->SymbolLevel()));
    entry->SymbolLevel()->Topics().OrderedInsert(filed);
    index.AppendPending({nullptr, 1, 2, new CountedTopic(2)});
    index.AppendPending({nullptr, 1, 3, new CountedTopic(3)});
    EXPECT_EQ(index.PendingCount(), 2);
    index.Free();
    EXPECT_EQ(g_destroyed, 3);
    EXPECT_EQ(index.GetSize(), 0);
    EXPECT_EQ(index.PendingCount(), 0);
}

TEST(ChangeSetTest, EmptyDeliveryWritesNothingAndKeepsCounters) {
    CRTDChangeSet changes;
    SAFEARRAY* array = AnswerArray(3);
    int column = 0;
    changes.Deliver(&column, array);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(changes.DeliveredTotal().load(), 0);
    EXPECT_EQ(changes.LastDeliveryCount().load(), 0);
    SafeArrayDestroy(array);
}

TEST(ChangeSetTest, TopicWithoutValueIsSkippedButUnqueued) {
    CRTDChangeSet changes;
    CTopicInfo live(11, 100, kParams), empty(12, 100, kParams);
    live.SetNumber(3.25, CTopicInfo::kAnswerLive);
    empty.SetNumber(0, CTopicInfo::kAnswerNoValue);
    changes.Queue(&live);
    changes.Queue(&live);  // queued once only
    changes.Queue(&empty);
    EXPECT_EQ(live.QueuedMark(1), 1);
    changes.HandOver();
    EXPECT_EQ(changes.DeliveryCount(), 2);
    SAFEARRAY* array = AnswerArray(3);
    int column = 0;
    changes.Deliver(&column, array);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(changes.LastDeliveryCount().load(), 2);
    EXPECT_EQ(live.QueuedMark(1), 0);
    EXPECT_EQ(empty.QueuedMark(1), 0);
    auto columns = jov::rtdtest::ReadAnswer(array, 1);
    EXPECT_EQ(columns[0].topicId, 11);
    EXPECT_DOUBLE_EQ(columns[0].number, 3.25);
    // The next list carries number 2.
    changes.Queue(&live);
    EXPECT_EQ(live.QueuedMark(2), 1);
}

// RefreshData sizes its array by the delivery counts it read first; a list that the worker hands
// over after that may hold more topics than the array has columns. None of them is lost: those
// that find no column are delivered by the next RefreshData.
TEST(ChangeSetTest, TopicsThatFindNoColumnWaitForTheNextDelivery) {
    CRTDChangeSet changes;
    CTopicInfo first(21, 100, kParams), second(22, 100, kParams), third(23, 100, kParams);
    first.SetNumber(1.5, CTopicInfo::kAnswerLive);
    second.SetText(L"Busy...", 2);
    third.SetNumber(3.5, CTopicInfo::kAnswerLive);
    for (CTopicInfo* topic : {&first, &second, &third}) changes.Queue(topic);
    changes.HandOver();
    int column = 0;
    SAFEARRAY* small = AnswerArray(3);
    changes.Deliver(&column, small);  // two columns and the empty last one
    EXPECT_EQ(column, 2);
    const auto written = jov::rtdtest::ReadAnswer(small, 2);  // frees the array
    EXPECT_EQ(written[0].topicId, 21);
    EXPECT_EQ(written[1].topicId, 22);
    EXPECT_EQ(changes.DeliveryCount(), 1);
    EXPECT_EQ(third.QueuedMark(1), 1) << "still queued";
    EXPECT_EQ(first.QueuedMark(1), 0);

    SAFEARRAY* next = AnswerArray(2);
    column = 0;
    changes.Deliver(&column, next);
    ASSERT_EQ(column, 1);
    const auto delivered = jov::rtdtest::ReadAnswer(next, 1);  // frees the array
    EXPECT_EQ(delivered[0].topicId, 23);
    EXPECT_DOUBLE_EQ(delivered[0].number, 3.5);
    EXPECT_EQ(changes.DeliveryCount(), 0);
    EXPECT_EQ(third.QueuedMark(1), 0);
}

}  // namespace

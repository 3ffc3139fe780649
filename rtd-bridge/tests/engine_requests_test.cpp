// How the workers read the engine's answers: row statuses become the texts cells show, a topic
// decides whether its value changed, and the numbers that come back in the reference cells only
// ever find topics the worker handed out.

#include <gtest/gtest.h>

#include <limits>

#include "common/client/request_array.h"
#include "common/rtd/topic_info.h"
#include "common/settings/global_options_lite.h"
#include "platform/com/variant.h"
#include "rtd-bridge/bridge_worker.h"
#include "rtd-bridge/topic_handles.h"

namespace {

constexpr int kNoParams[CTopicInfo::kParamCount] = {};

// A request of one row for the field, answered with the status and the answer cell given.
struct OneRow {
    CRequestArray request;
    explicit OneRow(LONG fieldId, LONG code = 1001) {
        request.SetRowCount(1);
        request.CreateHeader(code, L"IBM", 18, 0);
        request.AddRow(fieldId, 0);
    }
};

TEST(ReadRowStatus, StatusesBecomeTheTextsAndOutcomesOfTheTable) {
    struct Case {
        SHORT status;
        LONG field;
        const wchar_t* text;  // null: the answer is the number 0
        int outcome;
    };
    const Case cases[] = {
        {1, 100, L"#INVALID_DATASOURCE", 0},
        {2, 100, L"#INVALID_DATA", 0},
        {3, 100, L"#ERROR", 0},
        {5, 100, L"#N/A", 0},
        {6, 100, L"Busy...", 1},
        {7, 10005, L"#Fetch", 1},
        {7, 100, nullptr, 2},
        {11, 100, L"#Init", 1},
        {13, 100, L"#SOURCE_NOT_SUBSCRIBED", 0},
        {205, 106, nullptr, 0},
        {205, 70000, L"#Fetch", 1},
        {206, 100, L"#RANGE", 0},
        {207, 100, L"#JOVCALC", 1},
    };
    for (const Case& c : cases) {
        OneRow row(c.field);
        row.request.SetAnswerShort(1, c.status);  // a row status, the header's being 0
        VARIANT value;
        VariantInit(&value);
        EXPECT_EQ(CBridgeWorker::ReadRowStatus(row.request, 1, value), c.outcome)
            << c.status << " " << c.field;
        if (c.text) {
            ASSERT_EQ(value.vt, VT_BSTR) << c.status;
            EXPECT_EQ(std::wstring(value.bstrVal), c.text);
        } else {
            ASSERT_EQ(value.vt, VT_R8) << c.status;
            EXPECT_EQ(value.dblVal, 0.0);
        }
        VariantClear(&value);
    }
}

TEST(ReadRowStatus, HeaderStatusCoversEveryRow) {
    OneRow row(100);
    row.request.SetAnswerNumber(1, 12.5);
    row.request.SetStatus(5);
    VARIANT value;
    VariantInit(&value);
    EXPECT_EQ(CBridgeWorker::ReadRowStatus(row.request, 1, value), 0);
    ASSERT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(std::wstring(value.bstrVal), L"#N/A");
    VariantClear(&value);
}

class UpdateFromAnswerTest : public ::testing::Test {
  protected:
    int Answer(double number) {
        OneRow row(100);
        row.request.SetAnswerNumber(1, number);
        return CBridgeWorker::UpdateFromAnswer(entry, row.request, 1);
    }
    int AnswerText(const wchar_t* text) {
        OneRow row(100);
        row.request.SetAnswerText(1, text);
        return CBridgeWorker::UpdateFromAnswer(entry, row.request, 1);
    }
    void Deliver() {
        VARIANT value;
        topic.GetValue(&value, false);
        VariantClear(&value);
    }
    CTopicInfo topic{1, 100, kNoParams};
    CTopicAnswerState entry = Entry(&topic);

    static CTopicAnswerState Entry(CTopicInfo* topic) {
        CTopicAnswerState state;
        state.topic = topic;
        return state;
    }
};

TEST_F(UpdateFromAnswerTest, FirstAnswerIsAChangeThenRepeatsAreUnchangedThenUnchangedTwice) {
    EXPECT_EQ(Answer(187.25), 1);
    Deliver();
    EXPECT_EQ(Answer(187.25), 2);
    EXPECT_EQ(Answer(187.25), 3);
    EXPECT_EQ(Answer(188.0), 1);
    VARIANT value;
    topic.GetValue(&value, true);
    EXPECT_EQ(value.dblVal, 188.0);
}

TEST_F(UpdateFromAnswerTest, NumberTurningIntoTheSameTextIsAChange) {
    EXPECT_EQ(AnswerText(L"N/A"), 1);
    Deliver();
    EXPECT_EQ(AnswerText(L"N/A"), 2);
    EXPECT_EQ(Answer(0.0), 1);
    Deliver();
    EXPECT_EQ(AnswerText(L"N/A"), 1) << "from number to text is a change even with the old text";
}

TEST_F(UpdateFromAnswerTest, PendingAnswersKeepAskingAndSkippedOnesAreNotDelivered) {
    OneRow busy(100);
    busy.request.SetAnswerShort(1, 6);
    EXPECT_EQ(CBridgeWorker::UpdateFromAnswer(entry, busy.request, 1), 1);
    EXPECT_EQ(entry.answerState, CTopicAnswerState::kPending);
    OneRow notReady(100);
    notReady.request.SetAnswerShort(1, 7);
    EXPECT_EQ(CBridgeWorker::UpdateFromAnswer(entry, notReady.request, 1), 1);
    EXPECT_EQ(entry.answerState, CTopicAnswerState::kSkip);
    EXPECT_EQ(topic.GetAnswerStatus(), CTopicInfo::kAnswerNoValue)
        << "the change set leaves such a topic out";
}

TEST(TopicHandles, OnlyHandlesTheTableGaveOutFindTopics) {
    CTopicHandles handles;
    CTopicInfo topic(1, 100, kNoParams);
    const std::uint32_t handle = handles.Add(&topic);
    EXPECT_EQ(handles.Add(&topic), handle) << "a topic keeps its handle";

    auto cell = [](VARTYPE type, double number) {
        VARIANT v;
        VariantInit(&v);
        v.vt = type;
        if (type == VT_I4) v.lVal = static_cast<LONG>(number);
        if (type == VT_R8) v.dblVal = number;
        return v;
    };
    EXPECT_EQ(handles.Resolve(cell(VT_R8, handle))->topic, &topic);
    EXPECT_EQ(handles.Resolve(cell(VT_I4, handle))->topic, &topic);
    // Whatever else comes back from the other process finds nothing: other numbers, fractions,
    // addresses, infinities, other types.
    const double foreign[] = {0,
                              -1,
                              handle + 0.5,
                              handle + 1.0,
                              140737488355328.0,
                              std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
    for (double number : foreign) EXPECT_EQ(handles.Resolve(cell(VT_R8, number)), nullptr) << number;
    EXPECT_EQ(handles.Resolve(cell(VT_EMPTY, 0)), nullptr);
    handles.Remove(&topic);
    EXPECT_EQ(handles.Resolve(cell(VT_R8, handle)), nullptr) << "a removed topic's handle is dead";
}

TEST(PeriodLetter, HistoricalCategoriesAndFamilySlotsGiveTheirLetters) {
    CGlobalOptionsLite options;
    options.Initialize();
    EXPECT_EQ(CBridgeWorker::GetPeriodLetter(&options, 10000), L'D');  // jovhClose
    EXPECT_EQ(CBridgeWorker::GetPeriodLetter(&options, 20000), L'W');  // jovhwClose
    EXPECT_EQ(CBridgeWorker::GetPeriodLetter(&options, 30000), L'M');  // jovhmClose
    EXPECT_EQ(CBridgeWorker::GetPeriodLetter(&options, 100), 0);       // jovPrice: no period
}

}  // namespace

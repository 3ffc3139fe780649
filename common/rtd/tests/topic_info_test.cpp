#include "common/rtd/topic_info.h"

#include <gtest/gtest.h>

#include "common/rtd/sorted_array_ex.h"
#include "platform/com/variant.h"

namespace {

constexpr int kParams[6] = {1, 2, 3, 4, 5, 6};

TEST(TopicInfoTest, DefaultRecordHasFieldMinusOneAndNoOwner) {
    CTopicInfo topic;
    EXPECT_EQ(topic.GetFieldId(), -1);
    EXPECT_EQ(topic.GetOwner(), nullptr);
    EXPECT_EQ(topic.GetState(), CTopicInfo::kStateNew);
    EXPECT_FALSE(topic.IsHistoricIntraday());
}

TEST(TopicInfoTest, TextValueIsANewCopyOnEveryCall) {
    CTopicInfo topic(7, 100, kParams);
    topic.SetText(L"#N/A", CTopicInfo::kAnswerLive);
    VARIANT first, second;
    topic.GetValue(&first, false);
    topic.GetValue(&second, false);
    ASSERT_EQ(first.vt, VT_BSTR);
    ASSERT_EQ(second.vt, VT_BSTR);
    EXPECT_NE(first.bstrVal, second.bstrVal);
    EXPECT_STREQ(first.bstrVal, L"#N/A");
    VariantClear(&first);
    VariantClear(&second);

    topic.SetNumber(12.5, CTopicInfo::kAnswerLive);
    VARIANT number;
    topic.GetValue(&number, false);
    EXPECT_EQ(number.vt, VT_R8);
    EXPECT_DOUBLE_EQ(number.dblVal, 12.5);
}

TEST(TopicInfoTest, OnlyLiveTopicsCountAsDelivered) {
    struct Case {
        int status;
        bool delivered;
        bool changed;
    } cases[] = {
        {CTopicInfo::kAnswerLive, true, false}, {2, false, true}, {CTopicInfo::kAnswerNoValue, false, true}};
    for (const Case& c : cases) {
        CTopicInfo topic(1, 100, kParams);
        topic.SetNumber(1.0, c.status);
        VARIANT value;
        topic.GetValue(&value, false);
        EXPECT_EQ(topic.IsDelivered(), c.delivered) << "status " << c.status;
        EXPECT_EQ(topic.IsChanged(), c.changed) << "status " << c.status;
    }
}

TEST(TopicInfoTest, FinDynamicsScaleCodes) {
    struct Case {
        const wchar_t* code;
        bool scaled;
        int divisor;
    } cases[] = {{L"", false, 1},
                 {L"M", true, 1000000},
                 {L"B", true, 1000000000},
                 {L"T", true, 1000},
                 {L"H", true, 100},
                 {L"MLN", true, 1000000},
                 {L"BLN", true, 1000000000},
                 {L"10", true, 10},
                 {L"1000000", true, 1000000},
                 {L"20", true, 1},
                 {L"X", true, 1}};
    for (const Case& c : cases) {
        CTopicInfoFinDynamics topic(1, 219, L"FINDYNAMICS", L"A", L"B", L"C", c.code);
        EXPECT_EQ(topic.IsScaled(), c.scaled) << c.code;
        EXPECT_EQ(topic.GetDivisor(), c.divisor) << c.code;
    }
    CTopicInfoFinDynamics mln(1, 219, L"", L"", L"", L"", L"MLN");
    mln.SetNumber(5000000.0, CTopicInfo::kAnswerLive);
    VARIANT value;
    mln.GetValue(&value, true);
    EXPECT_DOUBLE_EQ(value.dblVal, 5.0);
}

TEST(TopicInfoTest, TextsAreCutTo79Characters) {
    const CString longText(std::wstring(120, L'Q').c_str());
    CTopicInfoAAII topic(1, 136, kParams, longText);
    EXPECT_EQ(topic.GetText().GetLength(), 79);
}

TEST(TopicInfoTest, DroppedRecordIsNotFiled) {
    CTopicInfo topic(1, 100, kParams);
    EXPECT_EQ(topic.MarkDisconnected(), nullptr);  // no owner yet: dropped
    EXPECT_TRUE(topic.IsDropped());
    EXPECT_FALSE(topic.FileWith(reinterpret_cast<CRTDDataByPeriod*>(&topic)));
    EXPECT_EQ(topic.GetOwner(), nullptr);
}

TEST(SortedArrayExTest, OrderedInsertOverwritesAnEqualKeyAndHandsBackTheOldRecord) {
    CTopicArray array;
    CTopicInfo a(5, 1, kParams), b(2, 1, kParams), c(9, 1, kParams), again(5, 2, kParams);
    EXPECT_EQ(array.Find(&a), -1);
    array.OrderedInsert(&a);
    array.OrderedInsert(&b);
    array.OrderedInsert(&c);
    EXPECT_EQ(array[0], &b);
    EXPECT_EQ(array[2], &c);
    CTopicInfo* displaced = nullptr;
    EXPECT_EQ(array.OrderedInsert(&again, &displaced), 1);
    EXPECT_EQ(displaced, &a);
    EXPECT_EQ(array.GetSize(), 3);
    EXPECT_EQ(array.Find(&a), 1);
    array.RemoveAt(0);
    array.RemoveAt(7);  // outside: refused
    EXPECT_EQ(array.GetSize(), 2);
    EXPECT_EQ(array[0], &again);
}

}  // namespace

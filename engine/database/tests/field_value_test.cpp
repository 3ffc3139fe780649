#include "engine/database/field_value.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/database/field_answer.h"
#include "engine/database/framework_error.h"

namespace {

TEST(FieldValueTest, DoubleUpdateRuleFollowsTheChangeThreshold) {
    struct Case {
        double stored, incoming;
        bool changed;
    };
    // Hand-worked from the rule: a change from 0 always counts; elsewhere 1e-6 is the threshold.
    const Case cases[] = {
        {0.0, 1e-9, true}, {100.0, 100.0000005, false}, {100.0, 100.00001, true}, {100.0, NAN, true},
        {NAN, NAN, true},  {5.0, 5.0, false},           {0.0, 0.0, false},        {-3.0, -3.000001, true}};
    for (const Case& c : cases) {
        CVDBFieldValNewDouble value;
        value.LoadDouble(c.stored);
        EXPECT_EQ(value.SetIfDifferent(c.incoming), c.changed) << c.stored << " -> " << c.incoming;
        EXPECT_EQ(value.IsChanged(), c.changed) << c.stored << " -> " << c.incoming;
        if (!c.changed) {
            EXPECT_EQ(value.GetDouble(), c.stored);
        }
    }
}

TEST(FieldValueTest, LoadClearsChangeAndClearKeepsHasValue) {
    CVDBFieldValNewCString text;
    EXPECT_TRUE(text.SetIfDifferent(L"ibm"));
    EXPECT_FALSE(text.SetIfDifferent(L"ibm"));
    EXPECT_TRUE(text.SetIfDifferent(L"IBM"));  // case-sensitive
    text.LoadText(L"MSFT");
    EXPECT_FALSE(text.IsChanged());
    EXPECT_EQ(text.GetText(), CString(L"MSFT"));
    text.Clear();
    EXPECT_TRUE(text.HasValue());
    EXPECT_TRUE(text.GetText().IsEmpty());

    CVDBFieldValNewLong number;
    EXPECT_EQ(number.GetText(), CString());  // only text values have a text form
    number.LoadLong(7);
    EXPECT_EQ(number.GetDouble(), 7.0);
}

TEST(FieldValueTest, KeyTextStartsANewRecordAndKeepsTheOldKeyWhenEmpty) {
    CVDBFieldValArray values(3);
    CVDBFieldValNewDouble price;
    values.RegisterValue(&values.KeyText(), 0);
    values.RegisterValue(&price, 2);
    values.SetValueKeyed(true);
    values.SetKeyTextLong(L"IBM", 42);
    EXPECT_TRUE(values.IsNewRecord());
    EXPECT_EQ(values.KeyText().GetText(), CString(L"IBM"));
    EXPECT_EQ(values.BuiltInLong().GetLong(), 42);
    values.ClearChangedFlags();
    EXPECT_FALSE(values.IsAnyChanged());
    values.SetKeyText(L"");
    EXPECT_EQ(values.KeyText().GetText(), CString(L"IBM"));
    EXPECT_TRUE(values.KeyText().IsChanged());
    EXPECT_THROW(values.RegisterValue(&price, 3), jov::database::CVDBInvalidArgument);
    CVDBFieldValArray single(1);
    EXPECT_THROW(single.MarkSecondColumnUsed(), jov::database::CVDBInvalidArgument);
}

TEST(FieldAnswerTest, SetNumberAndTextReportChanges) {
    CFieldAnswer cell;
    EXPECT_TRUE(cell.SetNumber(0.0, 0));  // fresh, status 7 -> 0
    EXPECT_FALSE(cell.SetNumber(0.0000001, 0));
    EXPECT_EQ(cell.value, 0.0);
    EXPECT_TRUE(cell.SetNumber(0.0000001, 206));  // below the threshold, but the status moved
    EXPECT_TRUE(cell.SetText(L"IBM"));
    EXPECT_FALSE(cell.SetText(L"IBM"));
    EXPECT_TRUE(cell.isText);
}

}  // namespace

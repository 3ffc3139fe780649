#include <gtest/gtest.h>

#include "addin-loader/tests/loader_test_support.h"

namespace {

using jov::excel::Workbook;
using jov::loadertest::LoaderFixture;

// The host's workbook with a chart on Sheet1.
class ChartChangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Workbook& book = f.host.Book();
        chart = book.AddChart(book.SheetId("Sheet1"), "Chart 1");
        ASSERT_NE(chart, nullptr);
    }
    Workbook::ChartAxis& ValueAxis() { return chart->axes[{2, 1}]; }

    LoaderFixture f;
    Workbook::Chart* chart = nullptr;
};

TEST_F(ChartChangeTest, MaximumOfTheFirstChartIsSet) {
    ChartSettingsRequest request(L"Sheet1", L"", L"Y:MAX");
    request.value = 12.5;
    f.addin.ApplyChartChange(&request);
    EXPECT_EQ(request.error, 0);
    EXPECT_EQ(CString(request.message), L"Sheet1:Chart 1:max:12.50");
    EXPECT_DOUBLE_EQ(ValueAxis().maximumScale, 12.5);
    EXPECT_FALSE(ValueAxis().maximumScaleIsAuto);
}

TEST_F(ChartChangeTest, ItemsNameExcelsAxisTypes) {
    // X is the category axis (1), Y the value axis (2); a trailing 2 the secondary group.
    EXPECT_EQ(ChartSettingsRequest(L"Sheet1", L"", L"X:MIN").axisType, 1);
    EXPECT_EQ(ChartSettingsRequest(L"Sheet1", L"", L"Y:MIN").axisType, 2);
    EXPECT_EQ(ChartSettingsRequest(L"Sheet1", L"", L"Y2:MIN").axisGroup, 2);
    ChartSettingsRequest request(L"Sheet1", L"Chart 1", L"X:MIN");
    request.value = 3;
    f.addin.ApplyChartChange(&request);
    EXPECT_EQ(CString(request.message), L"Sheet1:Chart 1:min:3.00");
    EXPECT_DOUBLE_EQ((chart->axes[{1, 1}].minimumScale), 3.0);
}

TEST_F(ChartChangeTest, AutomaticScaleIsRestoredOrLeft) {
    ValueAxis().maximumScaleIsAuto = false;
    ChartSettingsRequest request(L"Sheet1", L"", L"Y:MAX");
    request.automatic = true;
    f.addin.ApplyChartChange(&request);
    EXPECT_EQ(CString(request.message), L"Sheet1:Chart 1:max:auto");
    EXPECT_TRUE(ValueAxis().maximumScaleIsAuto);
}

TEST_F(ChartChangeTest, EqualValueSetsNothingButAnswers) {
    chart->isProtected = true;  // a write would fail
    ValueAxis().maximumScale = 12.5;
    ChartSettingsRequest request(L"Sheet1", L"", L"Y:MAX");
    request.value = 12.5;
    f.addin.ApplyChartChange(&request);
    EXPECT_EQ(CString(request.message), L"Sheet1:Chart 1:max:12.50");
}

TEST_F(ChartChangeTest, FailuresGiveTheirTexts) {
    ChartSettingsRequest noSheet(L"Nowhere", L"", L"Y:MAX");
    f.addin.ApplyChartChange(&noSheet);
    EXPECT_EQ(noSheet.error, 3);
    EXPECT_EQ(CString(noSheet.message), L"Sheet Error");

    ChartSettingsRequest noChart(L"Sheet1", L"Chart 9", L"Y:MAX");
    f.addin.ApplyChartChange(&noChart);
    EXPECT_EQ(noChart.error, 4);
    EXPECT_EQ(CString(noChart.message), L"Chart Error");

    chart->isProtected = true;
    ChartSettingsRequest locked(L"Sheet1", L"", L"Y:MIN");
    locked.value = 1;
    f.addin.ApplyChartChange(&locked);
    EXPECT_EQ(locked.error, 4);
    EXPECT_EQ(CString(locked.message), L"Chart Error (protected?)");

    ChartSettingsRequest bad(L"Sheet1", L"", L"Q");
    const CString before = bad.message;
    f.addin.ApplyChartChange(&bad);
    EXPECT_EQ(bad.error, 1);
    EXPECT_EQ(CString(bad.message), before);
}

}  // namespace

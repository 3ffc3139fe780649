#include "common/grid/grid_base.h"

#include <gtest/gtest.h>

#include "common/grid/jov_chart.h"
#include "platform/com/ole_date_time.h"

namespace {

class GridItemTest : public ::testing::Test {
  protected:
    GridItemTest() { NumberLocale::SetUser(NumberLocale{L".", L",", 3, true}); }
    ~GridItemTest() override { NumberLocale::ResetUser(); }

    const CGridColumnInfo& Column(std::int32_t id, std::int32_t format, std::int32_t decimals) {
        return *layout_.GetColumn(layout_.AddColumn(L"C", format, decimals, 50, id, 0));
    }
    CGridColumnLayout layout_;
};

TEST_F(GridItemTest, CellTextsByColumn) {
    const struct {
        std::int32_t id, format, decimals;
        GridCellValue value;
        const wchar_t* text;
        bool red;
    } cases[] = {
        {1008, 106, 2, 0.0, L"0.00", false},  // gain columns show their zero
        {1009, 112, 1, 0.0, L"0.0%", false},
        {2000, 106, 2, 0.0, L"", false},  // other columns leave it blank
        {2001, 106, 2, -1234.5, L"(1,234.50)", true},
        {2001, 106, 2, 1234.5, L"1,234.50", false},
        {2002, 118, 0, -3.0, L"-3", true},
        {2003, 102, 0, -3.0, L"-3", false},
        {1004, 102, 0, 12.25, L"12.250", false},  // fractional quantities with three decimals
        {1004, 102, 1, 12.0, L"12.0", false},
        {2004, 102, 2, CString(L"n/a"), L"", false},
        {2005, 101, 0, CString(L"Apple"), L"Apple", false},
        {2006, 110, 0, 0.0, L"", false},
        {2007, 116, 0, 930.0, L"09:30", false},
        {2008, 107, 0, true, L"", false},
        {2009, 102, 0, GridCellValue(), L"", false},
    };
    for (const auto& c : cases) {
        const CjovBCGPGridItem0 item(&Column(c.id, c.format, c.decimals), c.value);
        const GridCellText text = item.FormatItem();
        EXPECT_EQ(text.text.str(), std::wstring(c.text)) << c.id << "/" << c.format;
        EXPECT_EQ(text.red, c.red) << c.id << "/" << c.format;
    }
}

TEST_F(GridItemTest, CheckBoxesToggleWithSpaceOrClickAndTellTheGrid) {
    struct CheckedGrid : CjovBCGPGridCtrl {
        std::vector<std::tuple<int, int, bool>> checks;
        void OnItemChecked(std::int32_t row, std::int32_t column, bool state) override {
            checks.emplace_back(row, column, state);
        }
    } grid;
    grid.GetLayout().AddColumn(L"Name", 101, 0, 50, 1, 0);
    grid.GetLayout().AddColumn(L"Use", 107, 0, 50, 2, 1);
    grid.SetVirtualRowCount(3);
    GridRow* row = grid.GetVirtualRow(2);
    ASSERT_NE(row, nullptr);
    CjovBCGPGridItem0& box = row->items[1];
    ASSERT_TRUE(box.IsCheckBox());
    EXPECT_FALSE(box.AllowsEdit());
    box.m_bNotifyOnToggle = true;

    EXPECT_FALSE(box.PushChar(L'x'));
    EXPECT_FALSE(*box.m_value.State());
    EXPECT_TRUE(grid.ToggleCheckBox(2, 1, true));  // Space
    EXPECT_EQ(grid.GetCheckState(2, 1), std::optional<bool>(true));
    EXPECT_TRUE(grid.ToggleCheckBox(2, 1, false));  // a click
    EXPECT_EQ(grid.GetCheckState(2, 1), std::optional<bool>(false));
    EXPECT_EQ(grid.checks, (std::vector<std::tuple<int, int, bool>>{{2, 1, true}, {2, 1, false}}));
    EXPECT_FALSE(grid.ToggleCheckBox(2, 0, true));  // not a check box
    EXPECT_EQ(grid.GetCheckState(2, 0), std::nullopt);
    EXPECT_FALSE(row->items[0].PushChar(L' '));
}

TEST_F(GridItemTest, DateCellsKeepTheDayOnly) {
    CjovBCGPGridItem0 item(&Column(3000, 110, 0), 0.0);
    item.m_nDatePicker = 1;
    const double todayAt1430 = COleDateTime(2024, 3, 1, 14, 30, 0).m_dt;
    EXPECT_TRUE(item.OnDatePicked(todayAt1430, true));
    EXPECT_EQ(*item.m_value.Number(), COleDateTime(2024, 3, 1, 0, 0, 0).m_dt);
    EXPECT_FALSE(item.OnDatePicked(todayAt1430, true));  // same day: unchanged
    EXPECT_FALSE(item.OnDatePicked(0.25, true));         // day 0: no pick
    EXPECT_FALSE(item.OnDatePicked(45000, false));

    item.TextToVar(L"hello");
    EXPECT_EQ(*item.m_value.Number(), 0.0);
    EXPECT_TRUE(item.FormatItem().text.IsEmpty());
    CjovBCGPGridItem0 number(&Column(3001, 102, 2), 0.0);
    number.TextToVar(L"1,234.5");
    EXPECT_EQ(*number.m_value.Number(), 1234.5);
    number.TextToVar(L"");
    EXPECT_EQ(*number.m_value.Number(), 0.0);
    item.TextToVar(L"3/1/10000");  // a date, but beyond what a date holds
    EXPECT_EQ(*item.m_value.Number(), -1.0);
    item.TextToVar(L"06-Mar-24");
    EXPECT_EQ(*item.m_value.Number(), COleDateTime(2024, 3, 6, 0, 0, 0).m_dt);
}

TEST_F(GridItemTest, EditorsByItem) {
    CGridColumnInfo& price = *layout_.GetColumn(layout_.AddColumn(L"P", 102, 2, 50, 4000, 0));
    price.m_bEditable = true;
    CjovBCGPGridItem0 plain(&price, 1234.5);
    ASSERT_TRUE(plain.OnEdit());
    std::optional<GridInPlaceEditor> editor = plain.CreateInPlaceEdit(true);
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->masked);
    EXPECT_FALSE(editor->readOnly);
    EXPECT_EQ(editor->align, GridAlignment::Right);
    EXPECT_EQ(editor->text.str(), L"1,234.50");
    plain.TextToVar(editor->text);  // the editor's text reads back as the value
    EXPECT_EQ(*plain.m_value.Number(), 1234.5);

    plain.m_bMultiLine = true;  // several lines keep to the left
    plain.m_bWordWrap = true;
    editor = plain.CreateInPlaceEdit(true);
    EXPECT_TRUE(editor->multiLine);
    EXPECT_FALSE(editor->autoHScroll);
    EXPECT_EQ(editor->align, GridAlignment::Left);
    plain.m_bReadOnlyEditor = true;
    EXPECT_TRUE(plain.CreateInPlaceEdit(true)->readOnly);

    CjovBCGPGridItem0 code(&price, CString(L"12"));
    code.SetEditMask(L"DD DD", L"__-__");
    editor = code.CreateInPlaceEdit(true);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->masked);
    EXPECT_EQ(editor->text.str(), L"12-  ");
    CjovBCGPGridItem0 digits(&price, CString());
    digits.SetValidChars(L"0123456789");
    editor = digits.CreateInPlaceEdit(true);
    EXPECT_TRUE(editor->masked);
    EXPECT_TRUE(editor->mask.IsEmpty());
    EXPECT_EQ(editor->validChars.str(), L"0123456789");

    // A drop-down cell's editor offers its choices in order; only a fixed list refuses typing.
    EXPECT_TRUE(editor->choices.empty());
    EXPECT_FALSE(editor->fixedList);
    CjovBCGPGridItem0 source(&price, CString(L"B"));
    source.m_bAllowEdit = true;
    source.AddOption(L"B");
    source.AddOption(L"A");
    editor = source.CreateInPlaceEdit(true);
    EXPECT_EQ(editor->choices, (std::vector<CString>{L"B", L"A"}));
    EXPECT_FALSE(editor->fixedList);
    source.m_bFixedList = true;
    EXPECT_TRUE(source.CreateInPlaceEdit(true)->fixedList);
    source.RemoveAllOptions();  // a fixed list without choices is a plain editor
    EXPECT_FALSE(source.CreateInPlaceEdit(true)->fixedList);

    CjovBCGPGridItem0 empty(&price, GridCellValue());
    EXPECT_FALSE(empty.CreateInPlaceEdit(false)) << "an empty value waits for the grid's consent";
    EXPECT_TRUE(empty.CreateInPlaceEdit(true));

    CjovBCGPGridItem0 fixed(&Column(4001, 102, 2), 1.0);
    EXPECT_FALSE(fixed.OnEdit());
    fixed.m_nDatePicker = 1;  // a button lets editing start, the editor stays read-only
    EXPECT_TRUE(fixed.OnEdit());
    EXPECT_TRUE(fixed.CreateInPlaceEdit(true)->readOnly);
}

TEST_F(GridItemTest, ACopiedItemKeepsTheMaskAndChangesItsOwn) {
    CGridColumnInfo& code = *layout_.GetColumn(layout_.AddColumn(L"C", 101, 0, 50, 4002, 0));
    code.m_bEditable = true;
    CjovBCGPGridItem0 original(&code, CString(L"12"));
    EXPECT_TRUE(original.EditMask().IsEmpty());
    EXPECT_FALSE(original.CreateInPlaceEdit(true)->masked);
    original.SetEditMask(L"DD DD", L"__-__");
    original.SetValidChars(L"0123456789");
    CjovBCGPGridItem0 copy = original;
    EXPECT_EQ(copy.CreateInPlaceEdit(true)->text.str(), L"12-  ");
    copy.SetValidChars(L"01");
    copy.SetEditMask(L"D", L"_");
    EXPECT_EQ(copy.ValidChars().str(), L"01");
    EXPECT_EQ(copy.EditMask().str(), L"D");
    EXPECT_EQ(original.ValidChars().str(), L"0123456789");
    EXPECT_EQ(original.EditMask().str(), L"DD DD");
    EXPECT_EQ(original.EditTemplate().str(), L"__-__");
    EXPECT_EQ(original.CreateInPlaceEdit(true)->text.str(), L"12-  ");
}

TEST(GridSparklineTest, ASparklineColumnsCellsAreSparklinesTheGridFills) {
    class TrendGrid : public CjovBCGPGridCtrl {
      public:
        void FillVirtualRow(GridRow& row, std::int32_t index) override {
            for (int i = 0; i <= index; ++i) row.sparklines.at(1).AddData(10.0 * i);
        }
    } grid;
    grid.GetLayout().AddColumn(L"Symbol", 101, 0, 80, 300900, 0);
    grid.GetLayout().AddColumn(L"Trend", 117, 0, 80, 300901, CGridColumnFilterInfo::kNotFilterable);
    grid.SetupGrid();
    grid.SetVirtualRowCount(3);
    const CjovBCGPGridItemSparkline* trend = grid.GetSparkline(2, 1);
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(trend->m_pColumn, grid.GetLayout().GetColumn(1));
    EXPECT_EQ(trend->GetType(), jov::ui::CBCGPGridSparklineItem::SparklineTypeLine);
    EXPECT_FALSE(trend->m_bMarked);
    ASSERT_EQ(trend->GetData().size(), 3u);
    EXPECT_EQ(trend->GetData()[2].value, 20.0);
    EXPECT_EQ(grid.GetSparkline(2, 0), nullptr) << "a text column";
    EXPECT_TRUE(grid.GetCellText(2, 1).text.IsEmpty());
}

TEST(JovChartTest, TheControlMakesTheProgramsChartByItsClass) {
    CjovBCGPChartCtrl control;
    ASSERT_TRUE(control.CreateCustomChart(RUNTIME_CLASS(CjovBCGPChart)));
    EXPECT_TRUE(control.GetChart()->IsKindOf(RUNTIME_CLASS(CjovBCGPChart)));
    EXPECT_TRUE(control.GetChart()->IsKindOf(RUNTIME_CLASS(jov::ui::CBCGPChartVisualObject)));
}

}  // namespace

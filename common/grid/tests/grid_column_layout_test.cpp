#include "common/grid/grid_column_layout.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/catalogue/field_catalog.h"
#include "common/catalogue/fx.h"
#include "platform/win/app.h"

namespace {

const CString kKey = L"EODHDMAIN2";

// One grid window: a layout over a headless column model, as a window builds it at each start.
struct GridUnderTest {
    CGridColumnModel view;
    CGridColumnLayout layout;

    GridUnderTest() {
        layout.SetGrid(&view);
        layout.AddColumn(L"Symbol", 101, 0, 80, 300900, 0);
        layout.AddColumn(L"Close", 102, 2, 120, 400000, 1);
        layout.AddColumn(L"Volume", 114, 0, 90, 400014, 2);
        layout.AddColumn(L"Change", 106, 2, 70, 10034, 3);
    }
    void Start() { layout.CreateColumns(kKey); }
    void Close() { layout.SaveLayout(kKey); }
};

class GridColumnLayoutTest : public ::testing::Test {
  protected:
    GridColumnLayoutTest() : app_(L"JOVEng1") { app_.SetRegistryKey(L"Vantrell JOV"); }
    CString Stored(const wchar_t* value) { return app_.GetProfileString(L"Grids\\EODHDMAIN2", value, L""); }

    CWinApp app_;
};

TEST_F(GridColumnLayoutTest, StoresOrderAndWidthsAsUpperCaseHex) {
    GridUnderTest grid;
    grid.Start();
    grid.view.SetColumnWidth(1, 150);
    grid.Close();
    EXPECT_EQ(grid.layout.GetColumnOrderText().str(), L"X300900,400000,400014,10034");
    EXPECT_EQ(Stored(L"Columns2").str(), EncodeProfileHex(L"X300900,400000,400014,10034").str());
    EXPECT_EQ(Stored(L"Widths2").str(), EncodeProfileHex(L"300900;80,400000;150,400014;90,10034;70").str());
    EXPECT_EQ(EncodeProfileHex(L"X3,").str(), L"58332C");
    EXPECT_EQ(DecodeProfileHex(L"58 33-2c\n").str(), L"X3,");
}

TEST_F(GridColumnLayoutTest, UserChangesSurviveARestart) {
    const struct {
        const char* name;
        void (*change)(CGridColumnModel&);
        std::vector<std::int32_t> shownAfterRestart;
    } cases[] = {
        {"first column moved to third place", [](CGridColumnModel& v) { v.MoveColumn(0, 2); }, {1, 2, 0, 3}},
        {"column hidden in the chooser", [](CGridColumnModel& v) { v.HideColumn(2); }, {0, 1, 3}},
        {"first column hidden", [](CGridColumnModel& v) { v.HideColumn(0); }, {1, 2, 3}},
        {"last column moved first", [](CGridColumnModel& v) { v.MoveColumn(3, 0); }, {3, 0, 1, 2}},
    };
    for (const auto& c : cases) {
        {
            GridUnderTest before;
            before.Start();
            c.change(before.view);
            before.Close();
        }
        GridUnderTest after;
        after.Start();
        EXPECT_EQ(after.view.GetShownColumns(), c.shownAfterRestart) << c.name;
        app_.WriteProfileString(L"Grids\\EODHDMAIN2", L"Columns2", L"");
    }
}

TEST_F(GridColumnLayoutTest, StoredTextsFromOlderVersionsAndOddValues) {
    GridUnderTest grid;
    grid.layout.CreateColumns(L"");
    grid.layout.ApplyColumnOrderText(L"X334,400000,341,999999,x,300900");
    EXPECT_EQ(grid.view.GetShownColumns(), (std::vector<std::int32_t>{3, 1, 0}));
    grid.layout.ApplyColumnOrderText(L"300900,400000");  // no "X": ignored
    EXPECT_EQ(grid.view.GetShownColumns(), (std::vector<std::int32_t>{3, 1, 0}));
    grid.layout.ApplyColumnOrderText(L"X999,888");  // nothing known: order kept
    EXPECT_EQ(grid.view.GetShownColumns(), (std::vector<std::int32_t>{3, 1, 0}));

    grid.layout.ApplyColumnWidthsText(L"334;0,400000;-5,300900;44,junk,400014;");
    EXPECT_EQ(grid.view.GetColumnWidth(3), 10);
    EXPECT_EQ(grid.view.GetColumnWidth(1), 10);
    EXPECT_EQ(grid.view.GetColumnWidth(0), 44);
    EXPECT_EQ(grid.view.GetColumnWidth(2), 90);
}

TEST_F(GridColumnLayoutTest, GridsWithOneKeyShareTheirLayout) {
    {
        GridUnderTest first;
        first.Start();
        first.view.MoveColumn(2, 0);
        first.Close();
    }
    GridUnderTest second;
    second.Start();
    EXPECT_EQ(second.view.GetShownColumns(), (std::vector<std::int32_t>{2, 0, 1, 3}));
}

TEST(GridColumnInfo, FieldAndExplicitColumns) {
    CFieldCatalog catalog;
    // Field and explicit columns differ for the codes 115 and 118, which no catalogue field uses
    // yet: a catalogue entry of code 118 stands in.
    const CFx netChange(900118, 0, L"jovNet", L"Net", L"Net Change", L"D", 3, 1, 118, 2);
    const auto lookup = [&](std::int32_t id) { return id == 900118 ? &netChange : catalog.GetFieldDef(id); };
    const std::int32_t field118 = 900118;

    CGridColumnModel view;
    CGridColumnLayout layout;
    layout.SetGrid(&view);
    layout.SetFieldLookup(lookup);
    const auto closeColumn = layout.AddFieldColumn(118, 6, 60);
    const auto fieldColumn = layout.AddFieldColumn(field118, 4, 60);
    const auto explicitColumn = layout.AddColumn(L"Net", 118, 2, 60, 300001, 5);
    const auto noFilter =
        layout.AddColumn(L"Notes", 101, 0, 60, 300002, CGridColumnFilterInfo::kNotFilterable);
    layout.CreateColumns(L"");

    const CGridColumnInfo& field = *layout.GetColumn(fieldColumn);
    EXPECT_EQ(field.m_filter.kind, CGridColumnFilterInfo::kNumberFilter);
    EXPECT_EQ(field.GetCaption().str(), L"Net");
    EXPECT_EQ(layout.GetColumn(closeColumn)->GetCaption().str(),
              std::wstring(catalog.GetFieldDef(118)->shortLabel));
    EXPECT_EQ(layout.GetColumn(closeColumn)->m_nFormat, catalog.GetFieldDef(118)->gridFormat);
    EXPECT_EQ(field.m_cellFormat.m_nFormat, 118);
    EXPECT_EQ(field.CursorField(), 4);
    EXPECT_EQ(view.GetCaption(fieldColumn).str(), field.GetCaption().str());
    EXPECT_EQ(view.GetAlignment(fieldColumn), GridAlignment::Right);

    const CGridColumnInfo& plain = *layout.GetColumn(explicitColumn);
    EXPECT_EQ(plain.m_filter.kind, CGridColumnFilterInfo::kTextFilter);
    EXPECT_EQ(plain.m_filter.textMode, CGridColumnFilterInfo::kContains);
    EXPECT_EQ(plain.m_filter.numberMode, CGridColumnFilterInfo::kGreater);
    EXPECT_EQ(plain.m_filter.gridColumn, explicitColumn);
    EXPECT_EQ(layout.GetColumn(noFilter)->CursorField(), CGridColumnFilterInfo::kNotFilterable);
    EXPECT_EQ(layout.FindColumnIndex(300001), explicitColumn);
    EXPECT_EQ(layout.FindColumnIndex(7), -1);

    EXPECT_EQ(FilterKindForFormat(115, true), CGridColumnFilterInfo::kTextFilter);
    EXPECT_EQ(FilterKindForFormat(115, false), CGridColumnFilterInfo::kWholeNumberFilter);
    EXPECT_EQ(FilterKindForFormat(116, false), CGridColumnFilterInfo::kNumberFilter);
    EXPECT_EQ(FilterKindForFormat(104, true), CGridColumnFilterInfo::kWholeNumberFilter);
}

}  // namespace

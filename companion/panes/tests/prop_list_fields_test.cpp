// The Fields pane without its window: its groups and items, what it shows with and without a
// row, and how the user's edits reach the row and the view.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "common/catalogue/field_catalog.h"
#include "common/catalogue/fx.h"
#include "companion/core/rows/comp_data.h"
#include "companion/core/rows/row_fields.h"
#include "companion/core/rows/tests/row_test_support.h"
#include "companion/core/settings/companion_option_table.h"
#include "companion/core/tabs/comp_grid_data.h"
#include "companion/panes/fields_item_table.h"
#include "companion/panes/prop_list_fields.h"
#include "platform/ui/property_list_view.h"
#include "tests/support/cstring_print.h"

namespace {

namespace rows = jov::companion::rows;
namespace ids = jov::companion::ids;
using jov::companion::panes::FieldsItemKind;
using jov::companion::panes::FieldsPaneGroups;
using jov::ui::PropValueToDouble;
using jov::ui::PropValueToText;

constexpr UINT kRedraw = CPropListFields::kRedrawSelectedRowMessage;
constexpr UINT kRefresh = CPropListFields::kRefreshMessage;

NumberLocale EnglishUnitedStates() { return NumberLocale{L".", L",", 3, true}; }

bool CustomCaption(LONG fieldId) {
    return fieldId == rows::kCustomText1 || fieldId == rows::kCustomValue1 || fieldId == rows::kCustomText2 ||
           fieldId == rows::kCustomValue2;
}

CString Text(const CCompData& row, LONG fieldId) {
    const COleVariant value = row.GetFieldValue(fieldId);
    return value.vt == VT_BSTR && value.bstrVal ? CString(value.bstrVal) : CString();
}

// The companion view and its active grid, as the pane sees them: the grid's delete command
// marks the selected row deleted under the row lock and shows no row in the pane.
class FakeView : public CFieldsPaneHost {
  public:
    bool DeleteSelectedRow() override {
        ++deletions;
        if (!selected) return false;
        {
            std::lock_guard<std::mutex> lock(tab->GetRowLock());
            selected->MarkDeleted();
        }
        if (gridShowsNoRow) pane->ShowRow(nullptr, nullptr);
        selected = nullptr;
        return true;
    }
    void Post(UINT message) override {
        if (postFails) throw std::runtime_error("the queue is full");
        posted.push_back(message);
    }

    CPropListFields* pane = nullptr;
    const CCompGridData* tab = nullptr;
    CCompData* selected = nullptr;
    bool gridShowsNoRow = true;
    bool postFails = false;
    int deletions = 0;
    std::vector<UINT> posted;
};

class FieldsPane : public ::testing::Test {
  protected:
    void SetUp() override {
        pane_.BuildFieldList();
        pane_.SetHost(&view_);
        view_.pane = &pane_;
        view_.tab = &tab_;
    }

    CCompData* AddRow(DWORD key, const wchar_t* symbol) {
        auto row = std::make_unique<CCompData>(*options_);
        row->SetSymbol(symbol);
        return tab_.AttachRow(key, std::move(row));
    }
    // The grid selects the row and shows it.
    void Select(CCompData* row) {
        view_.selected = row;
        pane_.ShowRow(row, &tab_);
    }
    CTotalsProp& Item(LONG fieldId) {
        CTotalsProp* item = pane_.FindItem(fieldId);
        EXPECT_NE(item, nullptr) << fieldId;
        return *item;
    }
    bool Begin(LONG fieldId, const wchar_t* typed) {
        const CString text(typed);
        return Item(fieldId).OnEdit([text] { return text; });
    }
    bool Edit(LONG fieldId, const wchar_t* typed) {
        return Begin(fieldId, typed) && Item(fieldId).OnEndEdit();
    }
    CString Shown(LONG fieldId) { return Item(fieldId).FormatProperty(); }

    std::unique_ptr<CGlobalOptionsCompanion> options_ = StartedOptions();
    CCompGridData tab_{1};
    CPropListFields pane_{*options_, EnglishUnitedStates()};
    FakeView view_;
};

TEST_F(FieldsPane, ListsEightGroupsOf221CatalogueItemsInTheTablesOrder) {
    const auto& groups = pane_.GetList().GetGroups();
    const std::vector<std::pair<CString, std::size_t>> expected = {
        {L"General", 11u},
        {L"Quote", 25u},
        {L"Fundamental", 75u},
        {L"Alert /Historic", 19u},
        {L"Purchase", 9u},
        {L"Sell", 6u},
        {L"Other (Source specific)", 33u},
        {L"IQFeed Only", 43u},
    };
    ASSERT_EQ(groups.size(), expected.size());
    ASSERT_EQ(FieldsPaneGroups().size(), expected.size());
    const CFieldCatalog& catalog = *options_->GetFieldCatalog();
    std::set<LONG> seen;
    std::size_t total = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        EXPECT_EQ(groups[g]->GetName(), expected[g].first);
        EXPECT_TRUE(groups[g]->IsExpanded());
        const auto& items = groups[g]->GetSubItems();
        const auto defs = FieldsPaneGroups()[g].items;
        ASSERT_EQ(items.size(), expected[g].second) << g;
        ASSERT_EQ(defs.size(), items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto* item = dynamic_cast<const CTotalsProp*>(items[i].get());
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetFieldId(), defs[i].fieldId);
            EXPECT_TRUE(seen.insert(item->GetFieldId()).second) << item->GetFieldId();
            EXPECT_EQ(std::holds_alternative<CString>(item->GetValue()),
                      defs[i].kind == FieldsItemKind::kText);
            EXPECT_EQ(item->GetCellFormat(), &pane_.GetValueFormat());
            EXPECT_EQ(item->GetOwner(), &pane_);
            const CFx* entry = catalog.GetFieldDef(item->GetFieldId());
            ASSERT_NE(entry, nullptr);
            if (CustomCaption(item->GetFieldId())) continue;  // renamed as a row is shown
            EXPECT_EQ(item->GetName(), CString(entry->longLabel));
        }
        total += items.size();
    }
    EXPECT_EQ(total, 221u);
    // First and last of the groups, as a reader of the table would check them.
    const auto at = [&](std::size_t g, std::size_t i) {
        return static_cast<const CTotalsProp*>(groups[g]->GetSubItems()[i].get())->GetFieldId();
    };
    EXPECT_EQ(at(0, 0), rows::kSymbol);
    EXPECT_EQ(at(0, 10), rows::kHistoricSource);
    EXPECT_EQ(at(2, 74), 298);
    EXPECT_EQ(at(7, 42), 216);
    EXPECT_EQ(Item(rows::kPurchasePrice).GetName(), CString(L"Purchase @"));
    EXPECT_EQ(Item(1043).GetName(), CString(L"Days G/(L)"));
    // Historical range fields are members of the catalogue's families and keep their own ids.
    EXPECT_EQ(Item(10034).GetName(), CString(L"Highest High"));
    EXPECT_EQ(Item(10047).GetName(), CString(L"Lowest Volume Date"));
    EXPECT_EQ(Item(10000).GetName(), CString(L"Close"));

    // Building again adds nothing.
    pane_.BuildFieldList();
    EXPECT_EQ(pane_.GetList().GetGroups().size(), 8u);
}

TEST_F(FieldsPane, TypedEditsOnlyForTheRowsInputsAndFixedChoicesForTheFour) {
    const std::set<LONG> typed = {1000, 1002, 1003, 1004, 1005, 1010, 1011, 1018,
                                  1019, 1020, 1021, 1022, 1024, 1025, 1041, 1042};
    for (const auto& group : pane_.GetList().GetGroups())
        for (const auto& sub : group->GetSubItems()) {
            const auto& item = static_cast<const CTotalsProp&>(*sub);
            EXPECT_EQ(item.IsAllowEdit(), typed.count(item.GetFieldId()) == 1) << item.GetFieldId();
            const bool date =
                item.GetFieldId() == rows::kPurchaseDate || item.GetFieldId() == rows::kSellDate;
            EXPECT_EQ(item.IsDateItem(), date) << item.GetFieldId();
        }

    const auto choices = [](const CSourceList& sources) {
        std::vector<CString> names;
        for (const CSourceList::Entry& entry : sources) names.push_back(entry.name);
        names.push_back(L"<default>");
        return names;
    };
    ASSERT_GT(options_->GetRealtimeSourceList().GetCount(), 0);
    EXPECT_EQ(Item(rows::kSource).GetOptions(), choices(options_->GetRealtimeSourceList()));
    EXPECT_EQ(Item(rows::kHistoricSource).GetOptions(), choices(options_->GetHistoricSourceList()));
    EXPECT_EQ(Item(rows::kShort).GetOptions(), (std::vector<CString>{L"Long", L"Short"}));
    EXPECT_EQ(Item(rows::kEquityType).GetOptions(),
              (std::vector<CString>{L"Stock", L"Option - Call", L"Option - Put"}));
}

TEST_F(FieldsPane, WithNoRowEveryItemShowsADefaultRecordAndNothingOpensOrTypes) {
    CCompData* row = AddRow(1, L"IBM");
    Select(row);
    ASSERT_TRUE(Edit(rows::kQuantity, L"100"));
    EXPECT_EQ(Shown(rows::kQuantity), CString(L"100.000"));

    pane_.ShowRow(nullptr, nullptr);
    EXPECT_EQ(pane_.GetShownRow(), nullptr);
    EXPECT_FALSE(pane_.ShowsRow());
    for (const auto& group : pane_.GetList().GetGroups())
        for (const auto& sub : group->GetSubItems()) {
            auto& item = static_cast<CTotalsProp&>(*sub);
            const LONG id = item.GetFieldId();
            if (id == rows::kShort)
                EXPECT_EQ(PropValueToText(item.GetValue()), CString(L"Long"));
            else if (id == rows::kEquityType)
                EXPECT_EQ(PropValueToText(item.GetValue()), CString(L"Stock"));
            else if (std::holds_alternative<CString>(item.GetValue()))
                EXPECT_EQ(PropValueToText(item.GetValue()), CString()) << id;
            else
                EXPECT_EQ(PropValueToDouble(item.GetValue()), 0.0) << id;
            EXPECT_FALSE(item.OnEdit([] { return CString(L"1"); })) << id;
            EXPECT_FALSE(item.PushChar(L'1')) << id;
        }
    EXPECT_EQ(Text(*row, rows::kSymbol), CString(L"IBM"));

    // A blank line shows the same as no row.
    CCompData* blank = AddRow(2, CCompData::kBlankLineSymbol);
    Select(blank);
    EXPECT_EQ(pane_.GetShownRow(), nullptr);
    EXPECT_FALSE(Begin(rows::kPurchasePrice, L"5"));
}

TEST_F(FieldsPane, AFinishedEditIsWrittenIntoTheRowAndTellsTheViewOnce) {
    CCompData* row = AddRow(1, L"IBM");
    Select(row);
    ASSERT_TRUE(Edit(rows::kQuantity, L"100"));
    view_.posted.clear();

    ASSERT_TRUE(Edit(rows::kPurchasePrice, L"12.5"));
    EXPECT_EQ(::Shown(*row, rows::kPurchasePrice), 12.5);
    EXPECT_EQ(::Shown(*row, rows::kCost), 1250.0);
    EXPECT_EQ(view_.posted, (std::vector<UINT>{kRedraw, kRefresh}));
    EXPECT_FALSE(Item(rows::kPurchasePrice).IsEditPending());
    // The view shows the row again after the second message: the computed cost appears.
    pane_.ShowRow(row, &tab_);
    EXPECT_EQ(Shown(rows::kCost), CString(L"1,250.000"));

    // Texts by their id, the symbol through the row's symbol setter.
    ASSERT_TRUE(Edit(rows::kCustomText1, L"core holding"));
    EXPECT_EQ(Text(*row, rows::kCustomText1), CString(L"core holding"));
    ASSERT_TRUE(Edit(rows::kSymbol, L"MSFT"));
    EXPECT_EQ(row->GetSymbol(), CString(L"MSFT"));
    EXPECT_EQ(view_.posted.size(), 6u);

    // Read-only items stay closed with a row shown; the choice items open.
    EXPECT_FALSE(Begin(rows::kCost, L"1"));
    ASSERT_TRUE(Edit(rows::kShort, L"Short"));
    EXPECT_TRUE(row->IsShort());
    pane_.ShowRow(row, &tab_);
    EXPECT_EQ(PropValueToText(Item(rows::kShort).GetValue()), CString(L"Short"));
    ASSERT_TRUE(Edit(rows::kEquityType, L"Option - Put"));
    EXPECT_EQ(Text(*row, rows::kEquityType), CString(L"Option - Put"));
    // A text that is no listed choice is not taken.
    ASSERT_TRUE(Edit(rows::kEquityType, L"Bond"));
    EXPECT_EQ(Text(*row, rows::kEquityType), CString(L"Option - Put"));
}

TEST_F(FieldsPane, DefaultInASourceStoresAnEmptySource) {
    CCompData* row = AddRow(1, L"IBM");
    Select(row);
    const CString day = options_->GetRealtimeSourceList().GetEntry(0).name;
    const CString historic = options_->GetHistoricSourceList().GetEntry(0).name;
    ASSERT_TRUE(Edit(rows::kSource, day));
    ASSERT_TRUE(Edit(rows::kHistoricSource, historic));
    EXPECT_EQ(Text(*row, rows::kSource), day);
    EXPECT_EQ(Text(*row, rows::kHistoricSource), historic);

    ASSERT_TRUE(Edit(rows::kSource, L"<default>"));
    ASSERT_TRUE(Edit(rows::kHistoricSource, L"<default>"));
    EXPECT_EQ(Text(*row, rows::kSource), CString());
    EXPECT_EQ(Text(*row, rows::kHistoricSource), CString());
}

TEST_F(FieldsPane, ClearingTheSymbolDeletesTheRowAndThePaneShowsNone) {
    CCompData* row = AddRow(1, L"IBM");
    for (const bool gridShowsNoRow : {true, false}) {
        SCOPED_TRACE(gridShowsNoRow);
        view_.gridShowsNoRow = gridShowsNoRow;
        view_.posted.clear();
        Select(row);
        ASSERT_TRUE(Edit(rows::kSymbol, L""));
        EXPECT_EQ(view_.deletions, gridShowsNoRow ? 1 : 2);
        EXPECT_TRUE(row->IsDeleted());
        EXPECT_EQ(row->GetSymbol(), CString(L"IBM"));
        EXPECT_EQ(pane_.GetShownRow(), nullptr);
        EXPECT_EQ(Shown(rows::kSymbol), CString());
        EXPECT_EQ(view_.posted, (std::vector<UINT>{kRedraw, kRefresh}));
    }
}

TEST_F(FieldsPane, ARefreshWhileTypingKeepsTheTextAnotherRowDiscardsIt) {
    CCompData* first = AddRow(1, L"IBM");
    CCompData* second = AddRow(2, L"MSFT");
    Select(first);
    ASSERT_TRUE(Edit(rows::kQuantity, L"10"));
    view_.posted.clear();

    // The typed value stands in the item while the data thread's refreshes show the same row;
    // every other item follows the row.
    ASSERT_TRUE(Begin(rows::kPurchasePrice, L"99"));
    Item(rows::kPurchasePrice).OnUpdateValue();
    {
        std::lock_guard<std::mutex> lock(tab_.GetRowLock());
        first->SetFieldNumber(rows::kQuantity, 20);
    }
    pane_.ShowRow(first, &tab_);
    EXPECT_EQ(Shown(rows::kPurchasePrice), CString(L"99.000"));
    EXPECT_EQ(Shown(rows::kQuantity), CString(L"20.000"));
    EXPECT_TRUE(Item(rows::kPurchasePrice).IsEditPending());

    // Another row: the edit is written into neither row and nobody is told.
    Select(second);
    EXPECT_FALSE(Item(rows::kPurchasePrice).IsEditPending());
    EXPECT_EQ(::Shown(*first, rows::kPurchasePrice), 0.0);
    EXPECT_EQ(::Shown(*second, rows::kPurchasePrice), 0.0);
    EXPECT_EQ(Shown(rows::kPurchasePrice), CString(L"0.000"));
    EXPECT_TRUE(view_.posted.empty());
    EXPECT_FALSE(Item(rows::kPurchasePrice).OnEndEdit());

    // A cleared symbol left open when the selection moves deletes nothing.
    ASSERT_TRUE(Begin(rows::kSymbol, L""));
    Select(first);
    EXPECT_EQ(view_.deletions, 0);
    EXPECT_FALSE(second->IsDeleted());
    EXPECT_EQ(second->GetSymbol(), CString(L"MSFT"));
}

TEST_F(FieldsPane, QuoteValuesFollowTheRowAndAValueOfTheOtherKindIsIgnored) {
    FakeDataThread thread;
    thread.Price(45.0);
    thread.quoteTexts[112] = L"International Business Machines";
    CCompData* quoted = AddRow(1, L"IBM");
    tab_.RunPass(&thread, nullptr);
    Select(quoted);
    EXPECT_EQ(Shown(112), CString(L"International Business Machines"));
    EXPECT_EQ(Shown(rows::kLastPrice), CString(L"45.000"));

    // A row without a quote shows no name and no price, not the row's before.
    CCompData* bare = AddRow(2, L"XYZ");
    Select(bare);
    EXPECT_EQ(Shown(112), CString());
    EXPECT_EQ(Shown(rows::kLastPrice), CString(L"0.000"));

    // The long/short flag arrives as a yes/no value: the number item keeps its text kind.
    Select(quoted);
    EXPECT_TRUE(std::holds_alternative<CString>(Item(rows::kShort).GetValue()));
    EXPECT_TRUE(std::holds_alternative<double>(Item(rows::kLastPrice).GetValue()));
}

TEST_F(FieldsPane, CustomCaptionsNameTheirItemsFromTheNextRowShown) {
    ASSERT_TRUE(options_->SetString(ids::kHeaderCustomText1, L"Target"));
    ASSERT_TRUE(options_->SetString(ids::kHeaderCustomValue2, L"Weight"));
    const CString before = Item(rows::kCustomText1).GetName();
    EXPECT_EQ(before, CString(L"Custom Text 1"));
    pane_.ShowRow(nullptr, nullptr);
    EXPECT_EQ(Item(rows::kCustomText1).GetName(), CString(L"Target"));
    EXPECT_EQ(Item(rows::kCustomValue2).GetName(), CString(L"Weight"));
    const CFieldCatalog& catalog = *options_->GetFieldCatalog();
    EXPECT_EQ(Item(rows::kCustomValue1).GetName(),
              CString(catalog.GetFieldDef(rows::kCustomValue1)->shortLabel));
    EXPECT_EQ(Item(rows::kCustomText2).GetName(),
              CString(catalog.GetFieldDef(rows::kCustomText2)->shortLabel));

    ASSERT_TRUE(options_->SetString(ids::kHeaderCustomText1, L""));
    pane_.ShowRow(nullptr, nullptr);
    EXPECT_EQ(Item(rows::kCustomText1).GetName(), CString(L"Custom Text 1"));
}

TEST_F(FieldsPane, ADatePickedInTheCalendarIsWrittenLikeATypedOne) {
    struct Calendar : CjovBCGPCalendarPopup {
        void Close() override {}
    } calendar;
    CCompData* row = AddRow(1, L"IBM");
    Select(row);
    CTotalsProp& date = Item(rows::kPurchaseDate);
    date.SetCalendarFactory([&calendar](CjovBCGPProp&, double, POINT) { return &calendar; });
    ASSERT_TRUE(Begin(rows::kPurchaseDate, L""));
    ASSERT_TRUE(date.OnClickButton(RECT{0, 0, 200, 18}, RECT{180, 0, 200, 18}, POINT{0, 0}));
    EXPECT_TRUE(date.OnDatePicked(45360.5));
    EXPECT_EQ(::Shown(*row, rows::kPurchaseDate), 45360.0);
    EXPECT_FALSE(date.IsEditPending());
    EXPECT_EQ(view_.posted, (std::vector<UINT>{kRedraw, kRefresh}));

    // A pick without an open edit (no row shown: nothing opens) writes nothing.
    pane_.ShowRow(nullptr, nullptr);
    ASSERT_TRUE(date.OnClickButton(RECT{0, 0, 200, 18}, RECT{180, 0, 200, 18}, POINT{0, 0}));
    date.OnDatePicked(45400);
    EXPECT_EQ(::Shown(*row, rows::kPurchaseDate), 45360.0);
    EXPECT_EQ(view_.posted.size(), 2u);
}

// The pane's list in its window: the editor's keyboard and commits reach the items through the
// list's view, as on the desktop.
TEST_F(FieldsPane, TheWindowsEditorOpensOnlyWithARowAndItsCommittedTextIsWrittenIntoTheRow) {
    jov::ui::PropertyListView list;
    list.Attach(pane_.GetList());
    int price = -1;
    for (std::size_t row = 0; row < list.GetRows().size(); ++row)
        if (list.GetRows()[row].item == &Item(rows::kPurchasePrice)) price = static_cast<int>(row);
    ASSERT_GE(price, 0);
    ASSERT_TRUE(list.FollowsEditor(price));

    // No row: the editor opens on nothing, and a text committed all the same is dropped.
    EXPECT_FALSE(list.OnEditorFocused(price));
    list.OnEditorCommitted(price, L"77");
    EXPECT_EQ(list.GetShownText(Item(rows::kPurchasePrice)), CString(L"0.000"));
    EXPECT_TRUE(view_.posted.empty());

    // A row: the price typed stays while a pass shows the row again, and its commit is written.
    CCompData* row = AddRow(1, L"IBM");
    {
        std::lock_guard<std::mutex> lock(tab_.GetRowLock());
        row->SetFieldNumber(rows::kQuantity, 10);
        row->SetFieldNumber(rows::kPurchasePrice, 40.12345);
    }
    Select(row);
    list.RefreshValues();
    EXPECT_TRUE(list.OnEditorFocused(price));
    {
        std::lock_guard<std::mutex> lock(tab_.GetRowLock());
        row->SetFieldNumber(rows::kQuantity, 20);
    }
    pane_.ShowRow(row, &tab_);
    list.RefreshValues();
    EXPECT_EQ(list.GetShownText(Item(rows::kQuantity)), CString(L"20.000"));
    EXPECT_EQ(list.GetShownText(Item(rows::kPurchasePrice)), CString(L"40.123"));
    list.OnEditorCommitted(price, L"45");
    EXPECT_EQ(::Shown(*row, rows::kPurchasePrice), 45.0);
    EXPECT_EQ(::Shown(*row, rows::kCost), 900.0);
    EXPECT_EQ(list.GetShownText(Item(rows::kPurchasePrice)), CString(L"45.000"));
    EXPECT_EQ(view_.posted, (std::vector<UINT>{kRedraw, kRefresh}));

    // The editor left without a commit: the row keeps the digits its shown price rounds away.
    {
        std::lock_guard<std::mutex> lock(tab_.GetRowLock());
        row->SetFieldNumber(rows::kPurchasePrice, 40.12345);
    }
    pane_.ShowRow(row, &tab_);
    list.RefreshValues();
    EXPECT_TRUE(list.OnEditorFocused(price));
    list.OnEditorLeft(price);
    EXPECT_EQ(::Shown(*row, rows::kPurchasePrice), 40.12345);

    // Another row shown while the editor has the keyboard: the edit goes with the row.
    CCompData* second = AddRow(2, L"MSFT");
    EXPECT_TRUE(list.OnEditorFocused(price));
    Select(second);
    list.RefreshValues();
    EXPECT_EQ(list.GetEditRow(), -1);
    EXPECT_FALSE(Item(rows::kPurchasePrice).IsEditPending());
}

TEST_F(FieldsPane, NothingThrowsOutOfTheCallbacksAndNothingShowsBeforeTheListIsBuilt) {
    CCompData* row = AddRow(1, L"IBM");
    Select(row);
    view_.postFails = true;
    EXPECT_NO_THROW(EXPECT_TRUE(Edit(rows::kQuantity, L"7")));
    EXPECT_EQ(::Shown(*row, rows::kQuantity), 7.0);

    CPropListFields unbuilt(*options_, EnglishUnitedStates());
    unbuilt.ShowRow(row, &tab_);
    EXPECT_EQ(unbuilt.GetShownRow(), nullptr);
    EXPECT_TRUE(unbuilt.GetList().GetGroups().empty());
    // A row given without the tab that guards it is not shown.
    pane_.ShowRow(row, nullptr);
    EXPECT_EQ(pane_.GetShownRow(), nullptr);
}

}  // namespace

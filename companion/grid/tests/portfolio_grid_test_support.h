#pragma once
// A portfolio grid over a started options object, owned by a stand-in for the tab view that keeps
// the record map, the row clipboard and what the grid told it.

#include <atomic>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "common/grid/grid_keys.h"
#include "companion/core/settings/global_options_companion.h"
#include "companion/core/tabs/comp_grid_data.h"
#include "companion/grid/portfolio_grid.h"
#include "companion/grid/portfolio_grid_owner.h"

class FakeTabView : public CPortfolioGridOwner {
  public:
    explicit FakeTabView(DWORD keyBase) : gridData(keyBase) {}

    CCompGridData* GetGridData(DWORD keyBase) override {
        askedKeyBases.push_back(keyBase);
        return &gridData;
    }
    void SetModified() override { modified = true; }
    const pugi::xml_document* GetRowClipboard() const override { return clipboard.get(); }
    void SetRowClipboard(std::unique_ptr<pugi::xml_document> rows) override { clipboard = std::move(rows); }
    void ShowRecordInFieldsPane(CCompData* record) override { fieldsPaneRecords.push_back(record); }
    std::atomic<bool>* GetPassPendingFlag() override { return &passPending; }
    void PostDataThreadWake() override { ++wakeMessages; }
    void OnGridLayoutChanged(CBCGGridPFolio& /*grid*/) override { ++layoutChanges; }

    CCompGridData gridData;
    std::vector<DWORD> askedKeyBases;
    bool modified = false;
    std::unique_ptr<pugi::xml_document> clipboard;
    std::vector<CCompData*> fieldsPaneRecords;
    std::atomic<bool> passPending{false};
    int wakeMessages = 0;
    int layoutChanges = 0;
};

// The grid, keeping the context menus it would have shown.
class TestPortfolioGrid : public CBCGGridPFolio {
  public:
    using CBCGGridPFolio::CBCGGridPFolio;
    std::vector<GridMenu> shownMenus;

  protected:
    void TrackContextMenu(const GridMenu& menu, POINT /*clientPoint*/) override {
        shownMenus.push_back(menu);
    }
};

inline std::unique_ptr<CGlobalOptionsCompanion> StartedCompanionOptions() {
    auto options = std::make_unique<CGlobalOptionsCompanion>();
    options->Initialize();
    options->BuildSourceLists();
    return options;
}

class PortfolioGridTest : public ::testing::Test {
  protected:
    static constexpr DWORD kKeyBase = 200000;

    void SetUp() override { MakeGrid(); }
    void MakeGrid() {
        grid_.reset();
        grid_ = std::make_unique<TestPortfolioGrid>(*options_, view_, kKeyBase);
        grid_->SetupGrid();
    }

    std::int32_t ColumnOf(std::int32_t fieldId) { return grid_->GetLayout().FindColumnIndex(fieldId); }
    // Types the text into the cell at a place and ends the edit with Enter; false when the cell
    // takes no edit.
    bool Type(std::int32_t place, std::int32_t fieldId, const CString& text) {
        if (!grid_->BeginInplaceEdit(place, ColumnOf(fieldId), GridBeginEdit::kChar)) return false;
        grid_->OnEndInplaceEdit(text, GridKey::kEnter, false);
        return true;
    }
    // Types a symbol into the entry row.
    void Enter(const CString& symbol) { ASSERT_TRUE(Type(grid_->GetRowCount() - 1, 1000, symbol)); }
    CString Text(std::int32_t place, std::int32_t fieldId) {
        return grid_->GetCellText(place, ColumnOf(fieldId)).text;
    }
    CString SymbolAt(std::int32_t place) {
        const ClvAttachedRowInfo* info = grid_->GetRowInfoAt(place);
        if (!info) return L"<no row>";
        if (info->kind == ClvAttachedRowInfo::kEntryRow) return L"<entry>";
        return info->record ? info->record->GetSymbol() : CString(L"<no record>");
    }

    std::unique_ptr<CGlobalOptionsCompanion> options_ = StartedCompanionOptions();
    FakeTabView view_{kKeyBase};
    std::unique_ptr<TestPortfolioGrid> grid_;
};

#pragma once
// CPropListFields: the "Fields" pane without its window. It lists every field of one portfolio
// row in eight groups, the row selected in the active grid, and lets the user change the row's
// inputs in place: a finished edit is written into the row and the view is told to redraw the
// row and refresh the totals; clearing the symbol deletes the row.
//
// The pane runs on the user-interface thread while the data thread recalculates the same row
// records: it reads and writes the shown row only under its tab's row lock, and never holds that
// lock while it calls the host (whose row deletion takes it). The pane is called from the
// toolkit's callbacks, so nothing it does throws: a value or an edit that cannot be handled is
// dropped.

#include <memory>
#include <vector>

#include "common/grid/grid_cell_format.h"
#include "companion/core/panes/totals_prop.h"
#include "platform/ui/property_item.h"
#include "platform/win/messages.h"

class CCompData;
class CCompGridData;
class CGlobalOptionsCompanion;

// What the pane needs of the program around it: the companion view, which it tells of edits,
// and the active portfolio grid, whose selected row it deletes.
class CFieldsPaneHost {
  public:
    virtual ~CFieldsPaneHost() = default;
    // The active tab's grid deletes its selected row, as its own delete command does (the grid
    // then shows no row in the pane); false when the active tab is no portfolio grid or has no
    // row selected.
    virtual bool DeleteSelectedRow() = 0;
    // Posts a message without parameters to the view.
    virtual void Post(UINT message) = 0;
};

class CPropListFields : public CTotalsPropOwner {
  public:
    // After an edit: the view redraws the grid's selected row on the first, then refreshes the
    // active grid, this pane and the totals on the second.
    static constexpr UINT kRedrawSelectedRowMessage = WM_USER + 8;
    static constexpr UINT kRefreshMessage = WM_USER + 1;
    // The list's header names; the pane shows no header.
    static constexpr const wchar_t* kPropertyColumn = L"Property";
    static constexpr const wchar_t* kValueColumn = L"Value";

    // The options object gives the catalogue, the source lists, the custom captions and the
    // record shown while no row is; it outlives the pane. Numbers and dates show in the locale
    // given.
    explicit CPropListFields(const CGlobalOptionsCompanion& options,
                             const NumberLocale& locale = NumberLocale::User());
    ~CPropListFields() override;
    CPropListFields(const CPropListFields&) = delete;
    CPropListFields& operator=(const CPropListFields&) = delete;

    // The view, once it exists; none: edits are written but nobody is told and no row deleted.
    void SetHost(CFieldsPaneHost* host) { host_ = host; }

    // Builds the groups and items, once, when the pane's window is created; until then no row
    // is shown.
    void BuildFieldList();
    bool IsBuilt() const { return built_; }

    // Shows a row of a tab's record, or none (null row, or a blank line). On another row than
    // the one shown an open edit is discarded; while the same row stays shown an item being
    // edited keeps what the user typed and every other item takes the row's current value.
    void ShowRow(CCompData* row, const CCompGridData* tab);
    const CCompData* GetShownRow() const { return row_; }

    jov::ui::CBCGPPropList& GetList() { return list_; }
    const jov::ui::CBCGPPropList& GetList() const { return list_; }
    // The item of a field id, or null.
    CTotalsProp* FindItem(LONG fieldId) const;
    CGridCellFormat& GetValueFormat() { return format_; }

    // CTotalsPropOwner.
    bool ShowsRow() const override;
    void OnItemEdited(CTotalsProp& item) override;

  private:
    void ApplyItemSettings(CTotalsProp& item) const;
    // A date picked in an item's calendar ends the item's open edit.
    void OnListItemChanged(jov::ui::CBCGPProp& item);
    // Ends every open edit without writing it anywhere or telling anyone.
    void DiscardPendingEdits();
    void ShowItemName(CTotalsProp& item) const;
    static void ShowItemValue(CTotalsProp& item, const CCompData& record);
    // Writes the item's value into the shown row; true when the value asks to delete the row.
    bool WriteIntoShownRow(const CTotalsProp& item);
    void DeleteShownRow();
    void Post(UINT message);

    const CGlobalOptionsCompanion& options_;
    CGridCellFormat format_;
    jov::ui::CBCGPPropList list_;
    std::vector<CTotalsProp*> items_;  // in list order; the list owns them
    // Shown while no row is; never written, since nothing opens without a row.
    std::unique_ptr<CCompData> blankRecord_;
    CCompData* row_ = nullptr;
    const CCompGridData* tab_ = nullptr;
    CFieldsPaneHost* host_ = nullptr;
    bool built_ = false;
    bool discarding_ = false;
};

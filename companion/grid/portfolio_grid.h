#pragma once
// CBCGGridPFolio: the grid of one portfolio tab. Every row is a position or a blank line whose
// record lives in the tab's record map, which the data thread refreshes; the last row is always
// an empty entry row in which the user types the next symbol. The grid shows the records column
// by column, applies the user's edits to them, and deletes, moves, copies and pastes rows; it
// keeps four column layouts, the tab's own and three shared by all tabs through the settings.
//
// Rows are kept in the order the user arranged them; a sort only changes the order shown, and
// always shows the entry row last.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include <pugixml.hpp>

#include "common/grid/grid_base.h"
#include "platform/win/cstring.h"
#include "platform/win/messages.h"
#include "platform/win/win_types.h"

class CCompData;
class CCompGridData;
class CGlobalOptionsCompanion;
class CPortfolioGridOwner;
struct CPortfolioTab;

// One row of the grid: its kind, its record (none for the entry row) and the key the record is
// filed under in the record map.
class ClvAttachedRowInfo {
  public:
    enum Kind { kUnassigned = -1, kEntryRow = 1, kBlankLine = 2, kPosition = 3 };

    int kind = kUnassigned;
    CCompData* record = nullptr;  // owned by the record map
    DWORD rowKey = 0;
};

class CPortfolioGridMessageTarget;

class CBCGGridPFolio : public CjovBCGPGridCtrl {
  public:
    // Context commands.
    static constexpr UINT kDeleteRow = 2000;
    static constexpr UINT kDeleteSelectedRows = 3000;
    static constexpr UINT kCutSelectedRows = 3001;
    static constexpr UINT kCopySelectedRows = 3002;
    static constexpr UINT kPasteRows = 3003;
    // Posted by the grid to itself: the row whose symbol was cleared goes, once the edit is over.
    static constexpr UINT kDeleteRowMessage = WM_USER + 20;
    static constexpr DWORD kFirstRowCounter = 100;
    enum Direction { kUp, kDown };

    // The options and the owner outlive the grid. The grid's row keys are the key base plus a
    // counter; the view's key bases lie far enough apart that no two tabs share a key.
    CBCGGridPFolio(CGlobalOptionsCompanion& options, CPortfolioGridOwner& owner, DWORD keyBase);
    ~CBCGGridPFolio() override;

    // Once after construction: the font, the columns, the frozen symbol column, the custom
    // headers and the first entry row.
    void SetupGrid();

    // Rows.
    std::int32_t GetRowCount() const { return static_cast<std::int32_t>(m_rows.size()); }
    // The row shown at a place (null outside the rows).
    const ClvAttachedRowInfo* GetRowInfoAt(std::int32_t place) const;
    // The row in the order the user arranged the rows, whatever the sort (null outside them).
    const ClvAttachedRowInfo* GetRowInfoInOrder(std::int32_t row) const {
        return row >= 0 && row < GetRowCount() ? m_rows[static_cast<size_t>(row)].get() : nullptr;
    }
    const ClvAttachedRowInfo& GetEntryRow() const { return *m_rows.back(); }
    // Files a new record for the row: the symbol makes it a position or a blank line, the
    // element (when given) fills its fields.
    void AttachRowRecord(ClvAttachedRowInfo& row, const CString& symbol, const pugi::xml_node* element);
    void AppendEntryRow();
    bool CanMoveRow(Direction direction) const;
    void MoveRow(Direction direction);
    void DeleteCurrentRow();
    void DeleteSelectedRows();
    void CopySelectedRows();
    void PasteRows();
    // Makes the row at a place current, as a click would.
    void SetCurrentPlace(std::int32_t place, std::int32_t column = 0);

    // Column layouts.
    void SwitchLayout(std::int32_t slot);
    void CaptureLayout();
    void LoadSharedLayouts();
    void ApplyCustomHeaders();

    // A "Grid" element (of the file or the row clipboard): its rows follow the grid's rows; its
    // own layout texts, when it has any, become slot 0, and its active layout is switched to.
    void ReadGridElement(const pugi::xml_node& grid);
    // The grid's layouts, as the file keeps them, into the tab (the current columns into the
    // active slot first).
    void StoreLayouts(CPortfolioTab& tab);

    // What the grid posted to itself and has not handled yet; the message loop of the grid's
    // thread delivers them once the event that posted them is over (a test may deliver them
    // itself).
    struct PostedMessage {
        UINT message = 0;
        DWORD rowKey = 0;
    };
    const std::deque<PostedMessage>& GetPostedMessages() const { return m_posted; }
    void DispatchPostedMessages();

    // The grid base's hooks.
    void OnItemChanged(std::int32_t place, std::int32_t column) override;
    void OnItemChecked(std::int32_t row, std::int32_t column, bool state) override;
    void OnRowChanged(std::int32_t previousRow) override;
    void BuildContextMenu() override;
    void ShowKeyboardContextMenu() override;
    void OnContextCommand(UINT id) override;
    void FillVirtualRow(GridRow& row, std::int32_t index) override;
    void DecorateItem(std::int32_t row, CjovBCGPGridItem0& item) override;
    int CompareItems(std::int32_t rowA, const GridCellValue& a, std::int32_t rowB, const GridCellValue& b,
                     bool ascending) const override;
    void OnColumnWidthSet(std::int32_t column, std::int32_t width) override;
    void OnColumnDragEnded() override;

  private:
    // The row's cells for its kind; `row` holds the items the column layout made.
    void SetupRowCells(const ClvAttachedRowInfo& info, GridRow& row);
    void AddColumns();
    // An edit of a record's field, under the row lock; false when the row has no record.
    bool ApplyFieldEdit(ClvAttachedRowInfo& info, std::int32_t fieldId, const GridCellValue& value);
    void EnterSymbol(ClvAttachedRowInfo& entry, const CString& text);
    // Marks the record deleted and takes its row out; false for the entry row.
    bool RemoveRow(std::int32_t row);
    void DeleteRowByKey(DWORD rowKey);
    // The index of the data row filed under the key, or -1.
    std::int32_t FindRowByKey(DWORD rowKey) const;
    // After rows were added, removed or changed: the rows are read again (and sorted again when
    // sorted), the row header fits the count.
    void RowsChanged();
    // Every change: the document is modified and the data thread makes a pass soon.
    void ChangedByUser();
    void WakeDataThread();
    void PostToSelf(UINT message, DWORD rowKey);
    CCompGridData& GridData();
    std::int32_t FieldIdOfColumn(std::int32_t column) const;
    std::int32_t CurrentSourceRow() const;
    // The layout texts of a shared slot into its two settings.
    void StoreSharedSlot(std::int32_t slot);

    CGlobalOptionsCompanion& m_options;
    CPortfolioGridOwner& m_owner;
    const DWORD m_keyBase;
    DWORD m_rowCounter = kFirstRowCounter;
    CCompGridData* m_pGridData = nullptr;
    std::vector<std::unique_ptr<ClvAttachedRowInfo>> m_rows;
    std::deque<PostedMessage> m_posted;
    // Made at the first post.
    std::unique_ptr<CPortfolioGridMessageTarget> m_messageTarget;
};

#pragma once
// CGridColumnLayout: the columns of one grid in creation order (the position is the grid's
// column index), looked up also by id. It creates the grid's columns and keeps the user's column
// order and widths in the application profile so that they survive restarts.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "common/grid/grid_column_info.h"
#include "common/grid/grid_column_view.h"
#include "platform/win/cstring.h"

class CFieldCatalog;

class CGridColumnLayout {
  public:
    static constexpr const wchar_t* kOrderValue = L"Columns2";
    static constexpr const wchar_t* kWidthsValue = L"Widths2";

    // An explicit column; returns its index.
    std::int32_t AddColumn(const CString& caption, std::int32_t format, std::int32_t decimals,
                           std::int32_t width, std::int32_t id, std::int32_t cursorField);
    // A column of a catalogue field: caption, format code and decimals from the catalogue. An id
    // the catalogue does not know gives a text column captioned with the id.
    std::int32_t AddFieldColumn(std::int32_t fieldId, std::int32_t cursorField, std::int32_t width);
    // A field column bound to no cursor (grids whose rows are records in memory): visible, not
    // fixed, not editable, with the alignment class of its display kind.
    std::int32_t AddFieldColumn(std::int32_t fieldId, std::int32_t width);

    // Captions: a field column's caption replaced, or its catalogue short label again; an id
    // without column is ignored.
    void SetColumnCaption(std::int32_t fieldId, const CString& caption);
    void ResetColumnCaption(std::int32_t fieldId);

    // Four layouts a grid can switch between, each an order text and a width text. Grids that do
    // not switch keep slot 0 active. Setting the active slot's texts applies them at once (order
    // first, then widths; an empty text leaves the columns as they are); another slot's texts
    // wait until it becomes active.
    static constexpr std::int32_t kLayoutSlotCount = 4;
    struct LayoutSlot {
        CString order;
        CString widths;
    };
    void SetLayoutSlot(std::int32_t slot, const CString& orderText, const CString& widthText);
    // The slot's texts; an empty slot for a number outside 0 to 3.
    LayoutSlot GetLayoutSlot(std::int32_t slot) const;
    std::int32_t GetActiveSlot() const { return m_nActiveSlot; }
    // Makes the slot active and applies its texts; false for a number outside 0 to 3.
    bool ActivateLayoutSlot(std::int32_t slot);
    // Stores the grid's current order and width texts into the active slot.
    void CaptureActiveSlot();
    // Told after texts were applied and the grid laid out: the grid refreshes what shows its
    // columns (the column chooser).
    void SetLayoutAppliedHandler(std::function<void()> handler) { m_onLayoutApplied = std::move(handler); }

    // Inserts every column into the grid, then restores the stored order and widths when the
    // key is not empty.
    void CreateColumns(const CString& layoutKey);

    std::int32_t FindColumnIndex(std::int32_t id) const;
    CGridColumnInfo* GetColumn(std::int32_t index) const;
    std::int32_t GetColumnCount() const { return static_cast<std::int32_t>(m_columns.size()); }

    CString GetColumnOrderText() const;
    CString GetColumnWidthsText() const;
    void ApplyColumnOrderText(const CString& text);
    void ApplyColumnWidthsText(const CString& text);

    // The profile section "Grids\<key>" holds the order and the widths.
    void LoadLayout(const CString& layoutKey);
    void SaveLayout(const CString& layoutKey) const;

    void SetGrid(IGridColumnView* grid) { m_pGrid = grid; }
    IGridColumnView* GetGrid() const { return m_pGrid; }
    void SetCatalog(const CFieldCatalog* catalog);
    // Where field columns find their catalogue entries (the catalogue's own lookup by default).
    using FieldLookup = std::function<const CFx*(std::int32_t fieldId)>;
    void SetFieldLookup(FieldLookup lookup) { m_findField = std::move(lookup); }
    // New columns get the custom-draw flag while it is set.
    void SetCustomDraw(bool customDraw) { m_bCustomDraw = customDraw; }

  private:
    // One piece per shown column in shown order ("%d" of its id, or "%d;%d" of id and width),
    // joined with commas.
    CString JoinShownColumns(const wchar_t* pieceFormat, bool withWidth) const;
    CGridColumnInfo& NewColumn(std::int32_t id, std::int32_t cursorField, std::int32_t width);
    // The column of an id, or of the id that a legacy id stands for; null when none.
    CGridColumnInfo* FindStoredColumn(std::int32_t id) const;
    CGridColumnInfo* FindColumn(std::int32_t id) const;
    void ApplySlot(const LayoutSlot& slot);
    // Sets the widths of a width text; `chosen`: they are the user's (stored or a layout of theirs).
    void ApplyWidths(const CString& text, bool chosen);

    std::vector<std::unique_ptr<CGridColumnInfo>> m_columns;
    std::map<std::int32_t, CGridColumnInfo*> m_byId;
    IGridColumnView* m_pGrid = nullptr;
    FieldLookup m_findField;
    bool m_bCustomDraw = false;
    std::array<LayoutSlot, kLayoutSlotCount> m_slots;
    std::int32_t m_nActiveSlot = 0;
    std::function<void()> m_onLayoutApplied;
};

// Profile texts as upper-case hexadecimal of their UTF-8 bytes; reading takes either case and
// skips characters that are not hexadecimal digits.
CString EncodeProfileHex(const CString& text);
CString DecodeProfileHex(const CString& hex);

#pragma once
// CjovBCGPGridItem0: one cell of an engine grid: its value, its column, and the behaviour of
// check boxes and date cells (toggling, the calendar's pick, reading typed text).

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "common/grid/grid_cell_value.h"
#include "common/grid/grid_colors.h"
#include "common/grid/grid_inplace_edit.h"
#include "platform/win/cstring.h"

class CjovBCGPGridCtrl;

class CjovBCGPGridItem0 {
  public:
    CjovBCGPGridItem0() = default;
    CjovBCGPGridItem0(const CGridColumnInfo* column, GridCellValue value);

    // The text the cell shows (red for negatives in the columns that mark them).
    GridCellText FormatItem() const;

    // Space or a mouse press toggles a check box and, when asked, tells the grid; other
    // characters do nothing. True when the value changed.
    bool PushChar(wchar_t character);
    bool OnClickValue();
    // The calendar's pick: the whole day, without the time of day. An invalid date or day 0 is
    // no pick. True when the value changed.
    bool OnDatePicked(double date, bool valid);
    // Typed text into a value: dates read as dates (date part only; a word gives 0, a date out of
    // range -1), numbers as numbers in the user's locale (a word gives 0), texts as they are.
    void TextToVar(const CString& text);

    // Editing starts only for an item that allows it or has a button (a date item).
    bool OnEdit() const;
    // The editor the item opens: none for an empty value unless the grid agrees; masked when the
    // item has a mask, a template or valid characters; read-only when the item is disabled, does
    // not allow editing or asks for a read-only editor; aligned as its column.
    std::optional<GridInPlaceEditor> CreateInPlaceEdit(bool editEmptyValue) const;
    // The text an editor starts from.
    CString EditText() const;

    // A date cell: marked as one, or a number in a date column. Its text reads as a date and a
    // calendar edits it.
    bool IsDateCell() const;
    bool IsCheckBox() const { return m_bCheckBox; }

    // The choices of a drop-down cell, in the order offered; a fixed list takes no other text.
    void AddOption(const CString& choice);
    void RemoveAllOptions();
    const std::vector<CString>& GetOptions() const;
    bool m_bFixedList = false;
    bool AllowsEdit() const { return m_bAllowEdit; }

    // The masked editor's mask and template, and the characters it accepts: few items edit
    // through a mask, so an item keeps them apart and a row of plain cells stays small.
    void SetEditMask(const CString& mask, const CString& maskTemplate);
    void SetValidChars(const CString& validChars);
    const CString& EditMask() const;
    const CString& EditTemplate() const;
    const CString& ValidChars() const;

    GridCellValue m_value;
    const CGridColumnInfo* m_pColumn = nullptr;
    std::int32_t m_nDatePicker = 0;
    bool m_bCheckBox = false;
    bool m_bNotifyOnToggle = false;
    bool m_bReadOnlyEditor = false;
    bool m_bAllowEdit = false;
    bool m_bEnabled = true;
    bool m_bMultiLine = false;
    bool m_bWordWrap = false;
    bool m_bChanged = false;
    // A cell marked by its grid draws on this background; the others on the grid's own.
    std::optional<GridRgb> m_background;
    // A cell its grid marks as a warning shows its text in red, whatever its value.
    bool m_bRedText = false;
    // The image of the grid's image list drawn before the text; -1 for none.
    std::int32_t m_nImage = -1;
    // Where the cell sits, for the grid's check notification.
    std::int32_t m_nRow = -1;
    CjovBCGPGridCtrl* m_pGrid = nullptr;

  private:
    struct EditMaskTexts {
        CString mask;
        CString maskTemplate;
        CString validChars;
    };

    bool Toggle();
    bool ToggleAndNotify();
    // Copies of an item share the texts; setting them gives the item texts of its own.
    EditMaskTexts& OwnEditMaskTexts();

    std::shared_ptr<const EditMaskTexts> m_pEditMask;
    // Few cells offer choices; the others hold no list.
    std::shared_ptr<const std::vector<CString>> m_pOptions;
};

#pragma once
// CjovBCGPGridItem0: one cell of an engine grid: its value, its column, and the behaviour of
// check boxes and date cells (toggling, the calendar's pick, reading typed text).

#include <cstdint>

#include "common/grid/grid_cell_value.h"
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
    // Typed text into a value: dates read as dates (date part only; a word gives 0), numbers as
    // numbers (a word gives 0), texts as they are.
    void TextToVar(const CString& text);

    // A date cell: marked as one, or a number in a date column. Its text reads as a date and a
    // calendar edits it.
    bool IsDateCell() const;
    bool IsCheckBox() const { return m_bCheckBox; }
    bool AllowsEdit() const { return m_bAllowEdit; }

    GridCellValue m_value;
    const CGridColumnInfo* m_pColumn = nullptr;
    bool m_bCheckBox = false;
    bool m_bNotifyOnToggle = false;
    bool m_bReadOnlyEditor = false;
    std::int32_t m_nDatePicker = 0;
    bool m_bAllowEdit = false;
    bool m_bChanged = false;
    // Where the cell sits, for the grid's check notification.
    CjovBCGPGridCtrl* m_pGrid = nullptr;
    std::int32_t m_nRow = -1;

  private:
    bool Toggle();
    bool ToggleAndNotify();
};

#include "common/grid/grid_item.h"

#include <cmath>

#include "common/grid/grid_base.h"
#include "common/helpers/number_text.h"
#include "platform/com/ole_date_time.h"

CjovBCGPGridItem0::CjovBCGPGridItem0(const CGridColumnInfo* column, GridCellValue value)
    : m_value(std::move(value)), m_pColumn(column) {
    if (column && column->m_nFormat == GridFormat::kCheckBox) {
        m_bCheckBox = true;
        if (m_value.IsEmpty()) m_value = GridCellValue(false);
    }
    m_bAllowEdit = column && column->m_bEditable && !m_bCheckBox;
}

GridCellText CjovBCGPGridItem0::FormatItem() const {
    if (m_bCheckBox || !m_pColumn) return {};
    return FormatCellText(*m_pColumn, m_value);
}

bool CjovBCGPGridItem0::Toggle() {
    const bool* state = m_value.State();
    if (!m_bCheckBox || !state) return false;
    m_value = GridCellValue(!*state);
    m_bChanged = true;
    return true;
}

bool CjovBCGPGridItem0::PushChar(wchar_t character) { return character == L' ' && ToggleAndNotify(); }

bool CjovBCGPGridItem0::OnClickValue() { return ToggleAndNotify(); }

bool CjovBCGPGridItem0::ToggleAndNotify() {
    if (!Toggle()) return false;
    if (m_bNotifyOnToggle && m_pGrid && m_pColumn) m_pGrid->OnItemChecked(m_nRow, m_pColumn->m_nIndex, *m_value.State());
    return true;
}

bool CjovBCGPGridItem0::OnDatePicked(double date, bool valid) {
    if (!valid || !std::isfinite(date)) return false;
    const double day = std::trunc(date);
    if (day == 0) return false;
    const double* current = m_value.Number();
    if (current && std::trunc(*current) == day && *current == day) return false;
    m_value = GridCellValue(day);
    m_bChanged = true;
    return true;
}

bool CjovBCGPGridItem0::IsDateCell() const {
    return m_nDatePicker != 0 || (m_pColumn && FilterKindForFormat(m_pColumn->m_nFormat, false) ==
                                                   CGridColumnFilterInfo::kWholeNumberFilter);
}

void CjovBCGPGridItem0::TextToVar(const CString& text) {
    const bool isDate = IsDateCell();
    if (m_value.Text()) {
        m_value = GridCellValue(text);
        return;
    }
    if (!m_value.Number()) return;
    if (text.IsEmpty()) {
        m_value = GridCellValue(0.0);
        return;
    }
    if (isDate) {
        COleDateTime date;
        m_value = GridCellValue(date.ParseDateTime(text, VAR_DATEVALUEONLY) ? std::trunc(date.m_dt) : 0.0);
        return;
    }
    double number = 0;
    m_value = GridCellValue(ReadNumberText(text, number) ? number : ParseNumber(text));
}

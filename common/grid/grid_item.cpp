#include "common/grid/grid_item.h"

#include <cmath>

#include "common/grid/grid_base.h"
#include "common/grid/typed_value.h"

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
    GridCellText text = FormatCellText(*m_pColumn, m_value);
    text.red = text.red || m_bRedText;
    return text;
}

void CjovBCGPGridItem0::AddOption(const CString& choice) {
    auto options = m_pOptions ? std::make_shared<std::vector<CString>>(*m_pOptions)
                              : std::make_shared<std::vector<CString>>();
    options->push_back(choice);
    m_pOptions = std::move(options);
}

void CjovBCGPGridItem0::RemoveAllOptions() { m_pOptions.reset(); }

const std::vector<CString>& CjovBCGPGridItem0::GetOptions() const {
    static const std::vector<CString> none;
    return m_pOptions ? *m_pOptions : none;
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
    if (m_bNotifyOnToggle && m_pGrid && m_pColumn)
        m_pGrid->OnItemChecked(m_nRow, m_pColumn->m_nIndex, *m_value.State());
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
    if (m_value.Text()) {
        m_value = GridCellValue(text);
        return;
    }
    // A date item whose value is no number keeps it; so does any other value that is no number.
    if (!m_value.Number()) return;
    m_value = GridCellValue(IsDateCell() ? ReadTypedDate(text) : ReadTypedNumber(text));
}

bool CjovBCGPGridItem0::OnEdit() const { return m_bAllowEdit || m_nDatePicker != 0; }

std::optional<GridInPlaceEditor> CjovBCGPGridItem0::CreateInPlaceEdit(bool editEmptyValue) const {
    if (m_value.IsEmpty() && !editEmptyValue) return std::nullopt;
    GridInPlaceEditor editor;
    editor.masked = !EditMask().IsEmpty() || !EditTemplate().IsEmpty() || !ValidChars().IsEmpty();
    if (editor.masked) {
        if (!EditMask().IsEmpty() && !EditTemplate().IsEmpty()) {
            editor.mask = EditMask();
            editor.maskTemplate = EditTemplate();
        }
        editor.validChars = ValidChars();
    }
    editor.multiLine = m_bMultiLine;
    editor.autoHScroll = !m_bWordWrap;
    editor.readOnly = !m_bEnabled || !m_bAllowEdit || m_bReadOnlyEditor;
    const GridAlignment align = m_pColumn ? AlignmentForFormat(m_pColumn->m_nFormat) : GridAlignment::Left;
    if (!m_bMultiLine) editor.align = align;
    editor.text = EditText();
    editor.choices = GetOptions();
    editor.fixedList = m_bFixedList && !editor.choices.empty();
    if (editor.masked && !editor.mask.IsEmpty())
        editor.text = CGridEditMask(editor.mask, editor.maskTemplate, editor.validChars).Apply(editor.text);
    return editor;
}

CjovBCGPGridItem0::EditMaskTexts& CjovBCGPGridItem0::OwnEditMaskTexts() {
    auto own =
        m_pEditMask ? std::make_shared<EditMaskTexts>(*m_pEditMask) : std::make_shared<EditMaskTexts>();
    EditMaskTexts& texts = *own;
    m_pEditMask = std::move(own);
    return texts;
}

void CjovBCGPGridItem0::SetEditMask(const CString& mask, const CString& maskTemplate) {
    EditMaskTexts& texts = OwnEditMaskTexts();
    texts.mask = mask;
    texts.maskTemplate = maskTemplate;
}

void CjovBCGPGridItem0::SetValidChars(const CString& validChars) {
    OwnEditMaskTexts().validChars = validChars;
}

namespace {
const CString kNoEditText;
}  // namespace

const CString& CjovBCGPGridItem0::EditMask() const { return m_pEditMask ? m_pEditMask->mask : kNoEditText; }

const CString& CjovBCGPGridItem0::EditTemplate() const {
    return m_pEditMask ? m_pEditMask->maskTemplate : kNoEditText;
}

const CString& CjovBCGPGridItem0::ValidChars() const {
    return m_pEditMask ? m_pEditMask->validChars : kNoEditText;
}

CString CjovBCGPGridItem0::EditText() const {
    if (const CString* text = m_value.Text()) return *text;
    return FormatItem().text;
}

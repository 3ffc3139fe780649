/*
 * Keeps the value of one property-list item in step with its shown text, an in-place editor and a
 * drop-down calendar. Editor text enters through OnUpdateValue and TextToVar, a picked day through
 * OnDatePicked, and both store numbers with SetDoubleValue. Drawing formats the value anew each
 * time and cuts it to the cell. While calendar_ is set a calendar counts as open, and that pointer
 * decides whether a click opens or closes one.
 */
#include "common/grid/jov_bcgp_prop.h"

#include <cmath>
#include <cwchar>
#include <variant>

#include "common/catalogue/fx.h"
#include "common/grid/grid_cell_format.h"
#include "common/grid/typed_value.h"
#include "platform/com/ole_date_time.h"

using jov::ui::PropValue;
using jov::ui::PropValueToDouble;

namespace {

// The longest start of the text that fits the width with "..." after it.
CString CutWithEllipsis(const CString& text, int width, const CjovBCGPProp::TextWidth& textWidth) {
    const CString ellipsis(L"...");
    int low = 0, high = text.GetLength();
    while (low < high) {
        // Rounding up is what ends the loop: with low 3 and high 4 a rounded-down middle would be
        // 3 again and low would never move.
        const int mid = (low + high + 1) / 2;
        if (textWidth(text.Left(mid) + ellipsis) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    // When not even the first character fits, low is 0 and the ellipsis stands alone, even if it
    // is wider than the cell.
    return text.Left(low) + ellipsis;
}

}  // namespace

CjovBCGPProp::CjovBCGPProp(const CFx& entry, PropValue value, std::intptr_t ownerData)
    : CjovBCGPProp(entry, entry.id, std::move(value), ownerData) {}

CjovBCGPProp::CjovBCGPProp(const CFx& entry, std::int32_t fieldId, PropValue value, std::intptr_t ownerData)
    : CBCGPProp(entry.longLabel, std::move(value), CString()),
      valueType_(entry.displayFormat),
      ownerData_(ownerData),
      fieldId_(fieldId) {
    AllowEdit(entry.isEditable);
}

CjovBCGPProp::CjovBCGPProp(const CString& name, PropValue value, int valueType, std::intptr_t ownerData)
    : CBCGPProp(name, std::move(value), CString()),
      valueType_(valueType),
      ownerData_(ownerData),
      fieldId_(-1) {
    AllowEdit(false);
}

CString CjovBCGPProp::FormatProperty() const {
    if (std::holds_alternative<std::monostate>(GetValue())) return CString();
    if (valueType_ == kText || valueType_ == kLeftText || valueType_ == kNone)
        return CBCGPProp::FormatProperty();
    if (!cellFormat_) return CString();
    return cellFormat_->FormatNumber(PropValueToDouble(GetValue()), static_cast<unsigned>(valueType_));
}

std::optional<CjovBCGPProp::ValueDrawing> CjovBCGPProp::OnDrawValue(const RECT& valueRect,
                                                                    const TextWidth& textWidth) {
    if (IsInPlaceEditing()) return std::nullopt;
    ValueDrawing drawing{FormatProperty(), valueRect, valueType_ == kLeftText};
    drawing.textRect.left += kValueMargin;
    drawing.textRect.right -= kValueMargin;
    const int room = drawing.textRect.right - drawing.textRect.left;
    valueTruncated_ = textWidth(drawing.text) > room;
    if (valueTruncated_) drawing.text = CutWithEllipsis(drawing.text, room, textWidth);
    return drawing;
}

bool CjovBCGPProp::TextToVar(const CString& typed) {
    // Type -1 goes to the base class before the date check, so this holds for a date item too. The
    // base class gets the text as typed, untrimmed.
    if (valueType_ == kNone) return CBCGPProp::TextToVar(typed);
    CString text = typed;
    text.Trim();
    if (dateItem_) {
        SetDoubleValue(ReadTypedDate(text));
        return true;
    }
    if (!std::holds_alternative<double>(GetValue())) return CBCGPProp::TextToVar(typed);
    if (valueType_ == kTime || valueType_ == kDateTime || valueType_ == kNumber5) return true;
    SetDoubleValue(ReadTypedNumber(text));
    return true;
}

bool CjovBCGPProp::SetDoubleValue(double x) {
    // The kind is compared before the number, so a text or empty value is replaced even if it
    // would convert to x.
    if (std::holds_alternative<double>(GetValue()) && PropValueToDouble(GetValue()) == x) return false;
    // A value of another kind is replaced by the number.
    ReplaceValue(PropValue(x));
    return true;
}

bool CjovBCGPProp::SetDisplayValue(const jov::ui::PropValue& value) {
    if (GetValue() == value) return false;
    ReplaceValue(value);
    return true;
}

bool CjovBCGPProp::OnUpdateValue() {
    if (!editorText_) return false;
    const CString text = editorText_();
    // A text left as the item shows it is no edit: the value keeps the digits its shown form
    // rounds away.
    if (text == FormatProperty()) return true;
    return TextToVar(text);
}

CjovBCGPProp::~CjovBCGPProp() {
    if (calendar_) calendar_->Close();
}

bool CjovBCGPProp::OnClickButton(const RECT& itemRect, const RECT& buttonRect, POINT listOrigin) {
    if (!dateItem_) return false;
    if (calendar_) {
        OnDatePicked(0);
        buttonDown_ = false;
        return true;
    }
    buttonDown_ = true;
    const POINT at{listOrigin.x + itemRect.left + 1, listOrigin.y + buttonRect.bottom + 1};
    // Without a calendar the button stays down until the next click.
    const double date = PropValueToDouble(GetValue());
    // The callback holds a bare this, so the calendar must not report after the item is gone; the
    // destructor closes it.
    calendar_ = calendarFactory_
                    ? calendarFactory_(*this, date, at)
                    : CjovBCGPCalendar::Open(at, date, [this](double picked) { OnDatePicked(picked); });
    return true;
}

bool CjovBCGPProp::OnDatePicked(double date) {
    if (!calendar_) return false;
    // The date part of an OLE date is its whole days, for dates before 1900 too.
    const double day = std::trunc(date);
    // Truncation makes 45000.75 day 45000 and -2.25 day -2; anything between -1 and 1 becomes 0
    // and counts as dismissed.
    const bool empty = std::fabs(day) < kHalfSecond;
    const bool changed = !empty && day != PropValueToDouble(GetValue());
    CjovBCGPCalendarPopup* closing = calendar_;
    // Cleared before Close, so a callback made while the popup closes returns at the first check
    // instead of storing a second time.
    calendar_ = nullptr;
    buttonDown_ = false;
    closing->Close();
    if (changed) {
        SetDoubleValue(day);
        editedByCalendar_ = true;
        // Must come before the OnUpdateValue below: without an editor that call changes nothing,
        // while one still attached would have its old text read over the picked day. After a
        // dismissal the editor stays, and its text is taken.
        EndInPlaceEdit();
        NotifyChanged();
    }
    OnUpdateValue();
    return changed;
}

#include "engine/gui/jov_bcgp_prop.h"

#include <cmath>
#include <cwchar>

#include "common/catalogue/fx.h"
#include "platform/com/ole_date_time.h"

using jov::ui::PropValue;
using jov::ui::PropValueToDouble;

CjovBCGPProp::CjovBCGPProp(const CFx& entry, PropValue value, std::intptr_t ownerData)
    : CBCGPProp(entry.longLabel, std::move(value), CString()),
      valueType_(entry.displayFormat),
      ownerData_(ownerData),
      fieldId_(entry.id) {
    AllowEdit(entry.isEditable);
}

CString CjovBCGPProp::FormatProperty() const {
    if (valueType_ == kText || valueType_ == kLeftText || valueType_ == kNone) return CBCGPProp::FormatProperty();
    if (!numberFormat_) return CString();
    return numberFormat_(PropValueToDouble(GetValue()), valueType_);
}

bool CjovBCGPProp::TextToVar(const CString& typed) {
    if (valueType_ == kNone) return CBCGPProp::TextToVar(typed);
    CString text = typed;
    text.Trim();
    if (dateItem_) {
        double day = 0;
        if (!text.IsEmpty()) {
            COleDateTime date;
            day = date.ParseDateTime(text.GetString(), VAR_DATEVALUEONLY) ? std::floor(static_cast<double>(date)) : -1.0;
        }
        SetDoubleValue(day);
        return true;
    }
    if (!std::holds_alternative<double>(GetValue())) return CBCGPProp::TextToVar(typed);
    if (valueType_ == kTime || valueType_ == kDateTime || valueType_ == 7) return true;
    double number = 0;
    if (!text.IsEmpty()) {
        wchar_t* end = nullptr;
        number = std::wcstod(text.GetString(), &end);
        if (end == text.GetString() || *end != 0) number = 0;
    }
    SetDoubleValue(number);
    return true;
}

bool CjovBCGPProp::SetDoubleValue(double x) {
    if (std::holds_alternative<double>(GetValue()) && PropValueToDouble(GetValue()) == x) return false;
    // A value of another kind is replaced by the number.
    ReplaceValue(PropValue(x));
    return true;
}

bool CjovBCGPProp::OnDatePicked(double date) {
    const double day = std::floor(date);
    const bool empty = std::fabs(day) < kHalfSecond;
    if (empty || day == PropValueToDouble(GetValue())) return false;
    SetDoubleValue(day);
    editedByCalendar_ = true;
    NotifyChanged();
    return true;
}

#include "platform/ui/property_editors.h"

#include <cmath>
#include <cwchar>

namespace jov::ui {

namespace {

// Up to three whole numbers separated by ':' (hours, minutes, seconds); false for anything
// else. `count` receives how many there were.
bool ParseClockParts(const CString& text, long (&parts)[3], size_t& count) {
    const wchar_t* at = text.GetString();
    count = 0;
    while (*at == L' ') ++at;
    while (true) {
        wchar_t* end = nullptr;
        if (*at < L'0' || *at > L'9' || count == 3) return false;
        parts[count++] = std::wcstol(at, &end, 10);
        at = end;
        while (*at == L' ') ++at;
        if (*at == 0) return true;
        if (*at != L':') return false;
        ++at;
    }
}

}  // namespace

CDurationProp::CDurationProp(const CString& name, double days, const CString& description)
    : CBCGPProp(name, PropValue(days), description) {}

bool CDurationProp::IsValidSpan(double days) {
    return std::isfinite(days) && std::fabs(days) <= kMaxSpanDays;
}

bool CDurationProp::OnUpdateValue(double editedDays) {
    const double before = PropValueToDouble(GetValue());
    double after = editedDays;
    if (IsValidSpan(minimum_) && IsValidSpan(after) && after < minimum_) after = minimum_;
    SetValue(PropValue(after));
    if (IsValidSpan(before) && IsValidSpan(after) && std::fabs(after - before) < kHalfSecond) return true;
    NotifyChanged();
    return true;
}

CString CDurationProp::FormatProperty() const {
    const double days = PropValueToDouble(GetValue());
    if (!IsValidSpan(days)) return CString();
    const bool negative = days < 0;
    const long long seconds = std::llround(std::fabs(days) * 86400.0);
    CString text;
    if (hoursMinutesOnly_)
        text.Format(L"%s%02lld:%02lld", negative ? L"-" : L"", seconds / 3600, seconds / 60 % 60);
    else
        text.Format(L"%s%02lld:%02lld:%02lld", negative ? L"-" : L"", seconds / 3600, seconds / 60 % 60,
                    seconds % 60);
    return text;
}

bool CDurationProp::TextToVar(const CString& text) {
    long parts[3] = {0, 0, 0};
    size_t count = 0;
    const size_t wanted = hoursMinutesOnly_ ? 2 : 3;
    if (!ParseClockParts(text, parts, count) || count < 2 || count > wanted) return false;
    return SetValue(PropValue(parts[0] / 24.0 + parts[1] / 1440.0 + parts[2] / 86400.0));
}

CPasswordProp::CPasswordProp(const CString& name, const CString& secret, const CString& description)
    : CBCGPProp(name, PropValue(secret), description) {}

CString CPasswordProp::FormatProperty() const {
    const int length = PropValueToText(GetValue()).GetLength();
    CString masked;
    for (int i = 0; i < length; ++i) masked += L'*';
    return masked;
}

CSliderProp::CSliderProp(const CString& name, std::int32_t position, const CString& description)
    : CBCGPProp(name, PropValue(position), description) {}

bool CSliderProp::OnUpdateValue(std::int32_t position) {
    const std::int32_t before = PropValueToInt(GetValue());
    SetValue(PropValue(position));
    if (position != before) NotifyChanged();
    return true;
}

CjovPreferenceListProp::CjovPreferenceListProp(const CString& name, const std::vector<CString>& options,
                                               int index, const CString& description)
    : CBCGPProp(name, PropValue(CString()), description) {
    for (const CString& option : options) AddOption(option);
    if (!options.empty())
        SetValue(PropValue(
            options[index >= 0 && static_cast<size_t>(index) < options.size() ? static_cast<size_t>(index)
                                                                              : 0]));
    AllowEdit(false);
}

int CjovPreferenceListProp::GetSelectedIndex() const {
    const CString value = PropValueToText(GetValue());
    const auto& options = GetOptions();
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i] == value) return static_cast<int>(i);
    return 0;
}

CIconListProp::CIconListProp(const CString& name, const PropImageStrip* images, std::int32_t index,
                             const std::vector<CString>& labels, const CString& description)
    : CBCGPProp(name, PropValue(index), description), images_(images), labels_(labels) {
    if (images_) {
        for (size_t i = 0; i < images_->images.size(); ++i) {
            CString option;
            option.Format(L"%d", static_cast<int>(i));
            AddOption(option);
        }
    }
    AllowEdit(false);
}

const PropImageStrip::Image* CIconListProp::GetImage() const {
    const std::int32_t index = PropValueToInt(GetValue());
    if (!images_ || index < 0 || static_cast<size_t>(index) >= images_->images.size()) return nullptr;
    return &images_->images[static_cast<size_t>(index)];
}

CString CIconListProp::FormatProperty() const {
    const std::int32_t index = PropValueToInt(GetValue());
    if (index < 0 || static_cast<size_t>(index) >= labels_.size()) return CString();
    return labels_[static_cast<size_t>(index)];
}

bool CIconListProp::Choose(int option) {
    if (option < 0 || static_cast<size_t>(option) >= GetOptions().size()) return false;
    const std::int32_t before = PropValueToInt(GetValue());
    SetValue(PropValue(static_cast<std::int32_t>(option)));
    if (option != before) NotifyChanged();
    return true;
}

bool CIconListProp::TextToVar(const CString& text) {
    const auto& options = GetOptions();
    for (size_t i = 0; i < options.size(); ++i)
        if (options[i] == text) return SetValue(PropValue(static_cast<std::int32_t>(i)));
    return false;
}

CBCGPFileProp::CBCGPFileProp(const CString& name, const CString& folder, const CString& description)
    : CBCGPProp(name, PropValue(folder), description) {}

bool TakeTypedText(CBCGPProp& item, const CString& text) {
    if (auto* duration = dynamic_cast<CDurationProp*>(&item)) {
        // The editor's span goes through the duration's own rules (minimum, half a second).
        const PropValue before = duration->GetValue();
        if (!duration->TextToVar(text)) return false;
        const double edited = PropValueToDouble(duration->GetValue());
        duration->SetValue(before);
        return duration->OnUpdateValue(edited);
    }
    const PropValue before = item.GetValue();
    if (!item.TextToVar(text)) return false;
    if (item.GetValue() != before && item.GetList()) item.GetList()->OnPropertyChanged(item);
    return true;
}

CButtonProp::CButtonProp(const CString& name, const CString& text, const CString& description)
    : CBCGPProp(name, PropValue(text), description) {
    AllowEdit(false);
}

void CButtonProp::OnClickButton() {
    if (onClick_) onClick_();
}

bool CButtonProp::TextToVar(const CString& text) {
    (void)text;
    return false;
}

}  // namespace jov::ui

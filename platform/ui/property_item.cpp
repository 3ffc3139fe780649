#include "platform/ui/property_item.h"

#include <cwchar>
#include <cwctype>

namespace jov::ui {

namespace {

// The integer of the text's leading digits (a sign allowed), 0 when there are none; saturated at
// the 32-bit limits.
std::int32_t LeadingInt(const CString& text) {
    const wchar_t* start = text.GetString();
    while (std::iswspace(static_cast<wint_t>(*start))) ++start;
    wchar_t* end = nullptr;
    const long long parsed = std::wcstoll(start, &end, 10);
    if (end == start) return 0;
    if (parsed > INT32_MAX) return INT32_MAX;
    if (parsed < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(parsed);
}

CString FormatNumber(double value) {
    CString text;
    text.Format(L"%g", value);
    return text;
}

}  // namespace

std::int32_t PropValueToInt(const PropValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
    if (const auto* d = std::get_if<double>(&value)) {
        if (*d >= 2147483647.0) return INT32_MAX;
        if (*d <= -2147483648.0) return INT32_MIN;
        return static_cast<std::int32_t>(*d);
    }
    if (const auto* t = std::get_if<CString>(&value)) return LeadingInt(*t);
    return 0;
}

double PropValueToDouble(const PropValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return *i;
    if (const auto* d = std::get_if<double>(&value)) return *d;
    if (const auto* t = std::get_if<CString>(&value)) return std::wcstod(t->GetString(), nullptr);
    return 0;
}

CString PropValueToText(const PropValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        CString text;
        text.Format(L"%d", *i);
        return text;
    }
    if (const auto* d = std::get_if<double>(&value)) return FormatNumber(*d);
    if (const auto* t = std::get_if<CString>(&value)) return *t;
    return CString();
}

bool FitsDigitMask(const CString& mask, const CString& text) {
    if (text.GetLength() > mask.GetLength()) return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (!std::iswdigit(static_cast<wint_t>(text[i]))) return false;
    return true;
}

CBCGPProp::CBCGPProp(const CString& groupName) : name_(groupName), group_(true) {}

CBCGPProp::CBCGPProp(const CString& name, PropValue value, const CString& description,
                     const wchar_t* editMask)
    : name_(name),
      description_(description),
      value_(value),
      original_(std::move(value)),
      editMask_(editMask ? editMask : L"") {}

CBCGPProp::~CBCGPProp() = default;

PropEditor CBCGPProp::GetEditor() const {
    if (group_) return PropEditor::Group;
    return options_.empty() ? PropEditor::Text : PropEditor::Choice;
}

void CBCGPProp::AddSubItem(std::unique_ptr<CBCGPProp> item) {
    item->AttachTo(list_);
    children_.push_back(std::move(item));
}

void CBCGPProp::AttachTo(CBCGPPropList* list) {
    list_ = list;
    for (auto& child : children_) child->AttachTo(list);
}

bool CBCGPProp::SetValue(const PropValue& value) {
    if (!std::holds_alternative<std::monostate>(value_) && value.index() != value_.index()) return false;
    value_ = value;
    modified_ = value_ != original_;
    return true;
}

void CBCGPProp::ReplaceValue(const PropValue& value) {
    value_ = value;
    modified_ = value_ != original_;
}

CString CBCGPProp::FormatProperty() const { return PropValueToText(value_); }

bool CBCGPProp::TextToVar(const CString& text) {
    if (std::holds_alternative<std::int32_t>(value_)) return SetValue(PropValue(LeadingInt(text)));
    if (std::holds_alternative<double>(value_))
        return SetValue(PropValue(std::wcstod(text.GetString(), nullptr)));
    return SetValue(PropValue(text));
}

void CBCGPProp::EnableSpinControl(bool on, int min, int max) {
    spin_ = on;
    spinMin_ = min;
    spinMax_ = max;
}

void CBCGPProp::NotifyChanged() {
    if (list_) list_->OnPropertyChanged(*this);
}

void CBCGPPropList::AddProperty(std::unique_ptr<CBCGPProp> group) {
    group->AttachTo(this);
    groups_.push_back(std::move(group));
}

CBCGPProp* CBCGPPropList::FindItemByName(const CString& name) const {
    std::function<CBCGPProp*(const std::vector<std::unique_ptr<CBCGPProp>>&)> find =
        [&](const std::vector<std::unique_ptr<CBCGPProp>>& items) -> CBCGPProp* {
        for (const auto& item : items) {
            if (item->GetName() == name) return item.get();
            if (CBCGPProp* found = find(item->GetSubItems())) return found;
        }
        return nullptr;
    };
    return find(groups_);
}

void CBCGPPropList::OnPropertyChanged(CBCGPProp& item) {
    if (onChanged_) onChanged_(item);
}

}  // namespace jov::ui

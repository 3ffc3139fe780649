#include "engine/database/selection.h"

#include <algorithm>
#include <cmath>

#include "engine/database/table_schema.h"

using jov::database::kit::KitBound;
using jov::database::kit::KitRange;
using jov::database::kit::KitSortItem;
using jov::database::kit::KitValue;

namespace {

constexpr std::int32_t kFirstDay = 10000;
constexpr std::int32_t kLastDay = 99999;
constexpr double kLastValue = 999999999.0;

KitRange Between(KitValue low, KitValue high) {
    return KitRange{KitBound{std::move(low)}, KitBound{std::move(high)}};
}

}  // namespace

CVDBSelection::CVDBSelection(CVDBFieldRef first, const CVDBTableSchema* schema)
    : first_(std::move(first)), schema_(schema) {}

CVDBSelection* CVDBSelection::CVDBSelectionFromSet(RecIdSet set, const CVDBTableSchema* schema) {
    auto* selection = new CVDBSelection(CVDBFieldRef{}, schema);
    selection->set_ = std::move(set);
    return selection;
}

void CVDBSelection::Rebind(CVDBFieldRef first, CVDBFieldRef second, CVDBFieldRef third) {
    ForgetValues();
    first_ = std::move(first);
    second_ = std::move(second);
    third_ = std::move(third);
}

CVDBSelection::RecId CVDBSelection::ItemAt(std::int32_t position) const {
    if (!set_ || position < 1 || position > Count()) return 0;
    return (*set_)[static_cast<size_t>(position - 1)];
}

bool CVDBSelection::SetPosition(std::int32_t position) {
    if (position < 1 || position > Count()) {
        position_ = 0;
        recId_ = 0;
        return false;
    }
    position_ = position;
    recId_ = ItemAt(position);
    return true;
}

void CVDBSelection::ForgetValues() {
    days_ = ColumnValues{};
    positionValues_ = ColumnValues{};
}

const std::vector<double>& CVDBSelection::ValuesOf(const CVDBFieldRef& field, ColumnValues& cache) const {
    if (cache.loaded) return cache.values;
    cache.values.clear();
    if (set_ && field) {
        cache.values.reserve(set_->size());
        for (RecId id : *set_) {
            const KitValue value = field.table->ValueOf(id, field.column);
            cache.values.push_back(value.IsNull() ? std::nan("") : value.AsDouble());
        }
    }
    cache.loaded = true;
    return cache.values;
}

bool CVDBSelection::TakeFound(RecIdSet found) {
    ForgetValues();
    set_ = std::move(found);
    return SetPosition(1);
}

bool CVDBSelection::FindLong(std::int32_t n) {
    if (!first_) return false;
    return TakeFound(first_.table->FindValue(first_.column, KitValue(n)));
}

bool CVDBSelection::FindText(const CString& text) {
    if (!first_) return false;
    return TakeFound(first_.table->FindValue(first_.column, KitValue(text.ToUtf8())));
}

bool CVDBSelection::FindFirstColumn1To59() {
    if (!first_) return false;
    return TakeFound(first_.table->FindRange(first_.column, Between(KitValue(1), KitValue(59))));
}

bool CVDBSelection::FindKeyPrefix(std::int64_t k, bool ascending) {
    if (!first_) return false;
    try {
        const std::int64_t base = k * (std::int64_t{1} << 32);
        RecIdSet found =
            first_.table->FindRange(first_.column, Between(KitValue(base + 1), KitValue(base + kLastDay)));
        if (!ascending) found = first_.table->Sort(found, {KitSortItem{first_.column, false}});
        return TakeFound(std::move(found));
    } catch (const std::exception&) {
        return set_ && Count() > 0;
    }
}

bool CVDBSelection::FindLongSorted(std::int32_t n) {
    if (!first_ || !schema_) return false;
    RecIdSet found = first_.table->FindValue(first_.column, KitValue(n));
    found = first_.table->Sort(found, {KitSortItem{schema_->Column(0).NameUtf8(), true},
                                       KitSortItem{schema_->Column(2).NameUtf8(), true}});
    return TakeFound(std::move(found));
}

bool CVDBSelection::Last() { return SetPosition(Count()); }

int CVDBSelection::IndexOfText(const CString& text) const {
    if (!set_) return -1;
    if (!first_) return -1;
    const RecIdSet found = first_.table->FindValue(first_.column, KitValue(text.ToUtf8()), &*set_);
    if (found.empty()) return -1;
    const auto at = std::find(set_->begin(), set_->end(), found.front());
    return static_cast<int>(at - set_->begin()) + 1;
}

bool CVDBSelection::ContainsText(const CString& text) {
    if (!set_ || !second_) return false;
    const RecIdSet found = second_.table->FindValue(second_.column, KitValue(text.ToUtf8()), &*set_);
    if (found.empty()) return false;
    recId_ = found.front();
    return true;
}

std::int32_t CVDBSelection::CountInRange(const CVDBFieldRef& field, ColumnValues& cache, double low,
                                         double high) const {
    if (!set_ || !field) return 0;
    std::int32_t count = 0;
    for (double value : ValuesOf(field, cache))
        if (value >= low && value <= high) ++count;  // NaN is in no range
    return count;
}

bool CVDBSelection::GoToDay(std::int32_t day) {
    return SetPosition(CountInRange(second_, days_, kFirstDay, day));
}

bool CVDBSelection::GetDateIndex(std::int32_t day, std::int32_t& index) const {
    index = 0;
    if (!set_) return false;
    index = -CountInRange(second_, days_, day, kLastDay);
    return true;
}

bool CVDBSelection::GetValidDateOrNext(std::int32_t day, std::int32_t& found) const {
    found = 0;
    if (!set_ || !second_) return false;
    const std::int32_t g = CountInRange(second_, days_, day, kLastDay);
    if (g == 0) return false;
    found = static_cast<std::int32_t>(ValuesOf(second_, days_)[static_cast<size_t>(Count() - g)]);
    return true;
}

CVDBFieldRef CVDBSelection::ValueColumnField() const {
    if (!schema_ || !first_) return {};
    return CVDBFieldRef{first_.table, schema_->Column(2).NameUtf8()};
}

bool CVDBSelection::GoToValue(double x) {
    return SetPosition(CountInRange(ValueColumnField(), positionValues_, 0.0, x));
}

bool CVDBSelection::GetValueIndex(double x, std::int32_t& index) const {
    index = 0;
    if (!set_) return false;
    index = -CountInRange(ValueColumnField(), positionValues_, x, kLastValue);
    return true;
}

bool CVDBSelection::GetValidValueOrNext(double x, double& found) const {
    found = 0.0;
    const CVDBFieldRef field = ValueColumnField();
    if (!set_ || !field) return false;
    const std::int32_t g = CountInRange(field, positionValues_, x, kLastValue);
    if (g == 0) return false;
    found = ValuesOf(field, positionValues_)[static_cast<size_t>(Count() - g)];
    return true;
}

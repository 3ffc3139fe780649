#include "engine/database/rec_splits.h"

namespace {
using T = CVDBTableHistSplits;

// The items of one date, from `from`; returns the end of the run.
size_t RunEnd(const std::vector<CSplitItem>& items, size_t from) {
    size_t end = from;
    while (end < items.size() && items[end].date == items[from].date) ++end;
    return end;
}
}  // namespace

CVDBRecSplits::CVDBRecSplits() : CVDBRecCorporateAction(T::kColumnCount) {}

std::unique_ptr<CVDBRecSplits> CVDBRecSplits::CreateForSymbol(CVDBTableHistSplits* table,
                                                              std::int32_t symbolId, bool& found) {
    auto record = std::make_unique<CVDBRecSplits>();
    record->Select(table, symbolId, found);
    return record;
}

CVDBRecCorporateAction::MergeResult CVDBRecSplits::MergeFromSymbolBlock(
    const std::vector<CSplitItem>& items) {
    std::vector<Group> groups;
    for (size_t i = 0; i < items.size();) {
        const size_t end = RunEnd(items, i);
        CSplitItem primary = items[i];
        CSplitItem second;
        bool hasSecond = false;
        for (size_t j = i + 1; j < end; ++j) {
            second = items[j];
            hasSecond = true;
            if (primary.factor == 1.0 && items[j].factor != 1.0) primary = items[j];
        }
        Group group;
        group.date = primary.date;
        group.valued = items[end - 1].factor != 1.0;
        group.write = [=](CVDBRecCorporateAction& r) {
            r.SetLong(T::kType, primary.type);
            r.SetDouble(T::kFactor, primary.factor);
            r.SetText(T::kReason, primary.reason, kReasonLength);
            if (hasSecond) {
                r.SetLong(T::kSecondType, second.type);
                r.SetDouble(T::kSecondFactor, second.factor);
                r.SetText(T::kSecondReason, second.reason, kReasonLength);
            }
        };
        groups.push_back(std::move(group));
        i = end;
    }
    return Merge(groups);
}

CVDBRecCorporateAction::MergeResult CVDBRecSplits::MergeFromTradier(const std::vector<CSplitItem>& items) {
    std::vector<Group> groups;
    for (size_t i = 0; i < items.size(); i = RunEnd(items, i)) {
        const CSplitItem first = items[i];
        groups.push_back({first.date, first.factor != 1.0, [=](CVDBRecCorporateAction& r) {
                              r.SetDouble(T::kFactor, first.factor);
                              r.SetText(T::kReason, first.reason, kReasonLength);
                          }});
    }
    return Merge(groups);
}

CVDBRecCorporateAction::MergeResult CVDBRecSplits::MergeFromList(const std::vector<CSplitItem>& items) {
    std::vector<CSplitItem> withoutReason = items;
    for (CSplitItem& item : withoutReason) item.reason.Empty();
    return MergeFromTradier(withoutReason);
}

CVDBRecCorporateAction::MergeResult CVDBRecSplits::MergeFromEODHD(const std::vector<CSplitItem>& items) {
    std::vector<Group> groups;
    for (const CSplitItem& item : items) {
        groups.push_back({item.date, true, [=](CVDBRecCorporateAction& r) {
                              r.SetLong(T::kType, 0);
                              r.SetDouble(T::kFactor, item.factor);
                              r.SetText(T::kReason, item.reason, kReasonLength);
                              r.SetLong(T::kSecondType, 0);
                              r.SetDouble(T::kSecondFactor, 0.0);
                              r.SetText(T::kSecondReason, CString(), kReasonLength);
                          }});
    }
    return Merge(groups);
}

bool CVDBRecSplits::GetValueByFieldId(std::int32_t fieldId, CFieldAnswer& cell) {
    switch (fieldId) {
        case 70100:
            return cell.SetNumber(GetDate(), 0);
        case 70101:
            return cell.SetNumber(GetDouble(T::kFactor), 0);
        case 70102:
            return cell.SetText(GetText(T::kReason));
        // The type list of the Norgate database is not loaded in a source's database.
        case 70104:
            return cell.SetText(CString());
        default:
            cell.value = 0.0;
            cell.status = CFieldAnswer::kNotServed;
            cell.fresh = false;
            return false;
    }
}

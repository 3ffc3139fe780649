#include "engine/database/rec_dividends.h"

namespace {
constexpr int kTypeLength = 54;
}  // namespace

CVDBRecDividends::CVDBRecDividends() : CVDBRecCorporateAction(CVDBTableHistDividends::kColumnCount) {}

std::unique_ptr<CVDBRecDividends> CVDBRecDividends::CreateForSymbol(CVDBTableHistDividends* table,
                                                                    std::int32_t symbolId, bool& found) {
    auto record = std::make_unique<CVDBRecDividends>();
    record->Select(table, symbolId, found);
    return record;
}

CVDBRecCorporateAction::MergeResult CVDBRecDividends::MergeItems(const std::vector<CDividendItem>& items,
                                                                 Member member) {
    using T = CVDBTableHistDividends;
    std::vector<Group> groups;
    for (size_t i = 0; i < items.size();) {
        // The items of one ex-date: amounts summed, the last further item kept as the second
        // amount, the first non-zero payment date.
        const CDividendItem& first = items[i];
        double sum = 0.0, second = 0.0, adjusted = 0.0;
        std::int32_t paid = 0;
        size_t j = i;
        for (; j < items.size() && items[j].exDate == first.exDate; ++j) {
            sum += items[j].amount;
            adjusted += items[j].adjustedAmount;
            if (j > i) second = items[j].amount;
            if (paid == 0) paid = items[j].paidDate;
        }
        Group group;
        group.date = first.exDate;
        group.valued = sum != 0.0;
        group.write = [=](CVDBRecCorporateAction& r) {
            r.SetLong(T::kPaidDate, paid);
            r.SetText(T::kType, first.type, kTypeLength);
            r.SetDouble(T::kAmount, sum);
            r.SetDouble(T::kSecondAmount, second);
            if (member == Member::kSymbolBlock) {
                r.SetDouble(T::kFrankedPercent, first.frankedPercent);
                r.SetDouble(T::kAdjustedAmount, adjusted);
            }
            // Tradier's dividends carry their record and declaration dates as the common lists do.
            if (member == Member::kList || member == Member::kTradier) {
                r.SetLong(T::kRecordDate, first.recordDate);
                r.SetLong(T::kDeclaredDate, first.declaredDate);
            }
        };
        groups.push_back(std::move(group));
        i = j;
    }
    return Merge(groups);
}

CVDBRecCorporateAction::MergeResult CVDBRecDividends::MergeFromSymbolBlock(
    const std::vector<CDividendItem>& items) {
    return MergeItems(items, Member::kSymbolBlock);
}

CVDBRecCorporateAction::MergeResult CVDBRecDividends::MergeFromTradier(
    const std::vector<CDividendItem>& items) {
    return MergeItems(items, Member::kTradier);
}

CVDBRecCorporateAction::MergeResult CVDBRecDividends::MergeFromList(const std::vector<CDividendItem>& items) {
    return MergeItems(items, Member::kList);
}

bool CVDBRecDividends::GetValueByFieldId(std::int32_t fieldId, CFieldAnswer& cell) {
    using T = CVDBTableHistDividends;
    switch (fieldId) {
        case 70000:
            return cell.SetNumber(GetDate(), 0);
        case 70001:
            return cell.SetNumber(GetLong(T::kPaidDate), 0);
        case 70002:
            return cell.SetNumber(GetDouble(T::kAmount), 0);
        case 70003:
            return cell.SetNumber(GetDouble(T::kFrankedPercent), 0);
        case 70004:
            return cell.SetText(GetText(T::kType));
        case 70005:
            return cell.SetNumber(GetLong(T::kRecordDate), 0);
        case 70006:
            return cell.SetNumber(GetLong(T::kDeclaredDate), 0);
        case 70009:
            return cell.SetNumber(GetDouble(T::kAdjustedAmount), 0);
        case 70010:
            return cell.SetText(CString());
        case 70011:
            return cell.SetNumber(0.0, 0);
        default:
            cell.value = 0.0;
            cell.status = CFieldAnswer::kNotServed;
            cell.fresh = false;
            return false;
    }
}

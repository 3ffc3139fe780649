#include "engine/providers/norgate/rec_norgate.h"

#include "engine/providers/norgate/norgate_bridge.h"
#include "engine/providers/norgate/table_norgate.h"
#include "engine/settings/global_options.h"

namespace {

// Field ids answered straight from a column.
// clang-format off
const CFieldColumnRange kFields[] = {
    {10074, 10074, 7}, {20074, 20074, 7}, {30074, 30074, 7}, {10116, 10116, 4}, {20116, 20116, 4},
    {30116, 30116, 4}, {10117, 10117, 1}, {10118, 10118, 5}, {10119, 10119, 8}, {10120, 10120, 24},
    {10121, 10121, 25}, {10122, 10122, 3}, {10123, 10123, 9}, {10126, 10126, 11}, {10127, 10127, 14},
    {10128, 10128, 15}, {10130, 10130, 16}, {10132, 10132, 17}, {10133, 10133, 18}, {10134, 10134, 19},
    {10135, 10135, 20}, {10136, 10136, 23}, {10137, 10137, 21}, {10138, 10138, 22}};
// clang-format on

constexpr std::int32_t kNorgateFundamental = 10139;
constexpr std::int32_t kDescriptionLong = 70704;

CString AssetTypeName(std::int32_t typeId) {
    const CGlobalOptions* options = GetGlobalOptions();
    const CNorgateTypeLists* lists = options ? options->GetNorgateTypeLists() : nullptr;
    const CString* name = lists ? CNorgateTypeLists::Lookup(lists->assetTypes, typeId) : nullptr;
    return name ? *name : CString();
}

}  // namespace

CVDBRecNorgate::CVDBRecNorgate(CVDBTableNorgate* table)
    : CVDBRecSymbolProfile(CVDBTableNorgate::Columns(), kFields), table_(table) {
    RegisterColumns(texts_, doubles_, longs_, {});
}

std::int32_t CVDBRecNorgate::Kind() const { return table_ ? table_->Kind() : 2; }

void CVDBRecNorgate::MarkNewRow(const CString& symbol) {
    newRow_ = true;
    rowId_ = 0;
    Values().KeyText().LoadText(symbol);
    Values().KeyText().SetChanged(true);
}

bool CVDBRecNorgate::UpdateFromAssetInfo(const CNorgateAssetInfo& info) {
    // The held values in column order: longs 1 2 6 8 10 12 17 20 24 25, texts 3 4 5 7 11 13 19,
    // doubles 9 14 15 16 18 21 22 23 26 (as RegisterColumns placed them).
    const std::int32_t longs[] = {
        info.assetId,         info.assetTypeId, info.databaseValue,     info.firstDate, info.statusCode,
        info.assetDetailType, info.expiryDate,  info.sharesPerContract, info.lastDate,  info.recordCountDay};
    for (size_t i = 0; i < longs_.size(); ++i) longs_[i].SetIfDifferent(longs[i]);
    const CString* texts[] = {nullptr,
                              info.name.Get(),
                              info.description.Get(),
                              info.exchange.Get(),
                              info.currency.Get(),
                              info.descriptionAbbr.Get(),
                              info.exerciseType.Get()};
    texts_[0].SetIfDifferent(AssetTypeName(info.assetTypeId));
    for (size_t i = 1; i < texts_.size(); ++i) texts_[i].SetIfDifferent(*texts[i]);
    const double doubles[] = {info.gics,         info.dividendRate,  info.eps,
                              info.frankedPct,   info.exercisePrice, info.faceValue,
                              info.interestRate, info.issue,         info.priceUpdateTime};
    for (size_t i = 0; i < doubles_.size(); ++i) doubles_[i].SetIfDifferent(doubles[i]);
    if (!Values().IsAnyChanged()) return false;
    return table_ && table_->StoreRecord(*this);
}

bool CVDBRecNorgate::AnswerField(std::int32_t fieldId, const CString& parameter, CFieldAnswer& answer) {
    const std::int32_t kind = Kind();
    if (fieldId == kNorgateFundamental)
        return answer.SetNumber(norgate_bridge::GetFundamentalData(AssetId(), parameter, kind),
                                CFieldAnswer::kAnswered);
    if (fieldId == kDescriptionLong) {
        CNorgateSummaryText summary;
        summary.assetId = AssetId();
        norgate_bridge::GetAssetSummary(AssetId(), summary, kind);
        return answer.SetText(*summary.second + L"\n\n" + *summary.first);
    }
    return GetValueByFieldId(fieldId, answer);
}

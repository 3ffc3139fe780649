#include "engine/database/table_positions.h"

#include "engine/database/selection.h"

namespace {

struct PositionColumn {
    const wchar_t* name;
    std::int32_t type;
    std::int32_t length;
    bool indexed;
};

constexpr std::int32_t kText = CVDBFieldNew::kText;
constexpr std::int32_t kDouble = CVDBFieldNew::kDouble;

const PositionColumn kColumns[CVDBTablePositions::kCount] = {
    {L"BrokerSource", kText, 10, true},
    {L"Account", kText, 25, true},
    {L"Symbol", kText, 25, true},
    {L"AccountType", kText, 180, false},
    {L"Quantity", kDouble, 0, false},
    {L"PurchasePrice", kDouble, 0, false},
    {L"Fees", kDouble, 0, false},
    {L"Cost", kDouble, 0, false},
    {L"Cusip", kText, 25, true},
    {L"Description", kText, 180, false},
    {L"ShortQuantity", kDouble, 0, false},
    {L"averagePrice", kDouble, 0, false},
    {L"currentDayProfitLoss", kDouble, 0, false},
    {L"currentDayProfitLossPercentage", kDouble, 0, false},
    {L"longQuantity", kDouble, 0, false},
    {L"settledLongQuantity", kDouble, 0, false},
    {L"settledShortQuantity", kDouble, 0, false},
    {L"agedQuantity", kDouble, 0, false},
    {L"instrumentId", CVDBFieldNew::kLong, 0, false},
    {L"netChange", kDouble, 0, false},
    {L"instrumenttype", kText, 50, false},
    {L"marketValue", kDouble, 0, false},
    {L"maintenanceRequirement", kDouble, 0, false},
    {L"averageLongPrice", kDouble, 0, false},
    {L"averageShortPrice", kDouble, 0, false},
    {L"taxLotAverageLongPrice", kDouble, 0, false},
    {L"taxLotAverageShortPrice", kDouble, 0, false},
    {L"longOpenProfitLoss", kDouble, 0, false},
    {L"shortOpenProfitLoss", kDouble, 0, false},
    {L"previousSessionLongQuantity", kDouble, 0, false},
    {L"previousSessionShortQuantity", kDouble, 0, false},
    {L"currentDayCost", kDouble, 0, false},
    {L"date_acquired", kText, 30, false},
    {L"LastPrice", kDouble, 0, false},
    {L"Value", kDouble, 0, false},
    {L"GL", kDouble, 0, false},
    {L"GLpcnt", kDouble, 0, false},
    {L"DaysGL", kDouble, 0, false},
    {L"DaysGLpcnt", kDouble, 0, false},
    {L"SymbolName", kText, 180, false},
};

}  // namespace

std::int32_t CVDBTablePositions::ColumnType(std::int32_t column) { return kColumns[column].type; }

CVDBTablePositions::CVDBTablePositions(CVDBDatabase* owner) : CVDBTableBase(owner, L"Positions") {
    CreateSchema();
    SetKeyColumn(kBroker);
}

void CVDBTablePositions::CreateSchema() {
    CVDBTableSchema& schema = GetSchema();
    schema.SetTable(L"Positions", kCount);
    auto declare = [&](std::int32_t i) {
        schema.AddField(i, kColumns[i].name, kColumns[i].type, kColumns[i].length, kColumns[i].indexed,
                        false);
    };
    // AccountType is declared after Description, so it is stored there.
    for (std::int32_t i = 0; i < kCount; ++i) {
        if (i == 3) continue;
        declare(i);
        if (i == 9) declare(3);
    }
    BindSchema();
}

std::unique_ptr<CVDBSelection> CVDBTablePositions::FindPosition(const CString& broker, const CString& account,
                                                                const CString& symbol) {
    const RecIdSet ofBroker = FindText(kBroker, broker);
    if (ofBroker.empty()) return nullptr;
    const RecIdSet ofAccount = FindText(kAccount, account, &ofBroker);
    if (ofAccount.empty()) return nullptr;
    const RecIdSet ofSymbol = FindText(kSymbol, symbol, &ofAccount);
    std::unique_ptr<CVDBSelection> selection(
        CVDBSelection::CVDBSelectionFromSet(SortSet(kSymbol, 1, ofSymbol), &GetSchema()));
    if (selection->Count() > 0) selection->SetPosition(1);
    return selection;
}

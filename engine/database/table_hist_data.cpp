#include "engine/database/table_hist_data.h"

#include "engine/database/framework_error.h"
#include "engine/database/period_code.h"

using jov::database::kit::KitBound;
using jov::database::kit::KitRange;
using jov::database::kit::KitValue;

namespace hist_columns {

namespace {
const wchar_t* const kNames[kCount] = {
    L"fldAB", L"fld_Long_A", L"fld_Long_B", L"dOpen", L"dHigh", L"dLow", L"dClose", L"PriorClose", L"Change",
    L"ChangePercent", L"fld_Double_D8a", L"dVWAP", L"UnAdjClose", L"Volume", L"OpenInterest", L"NoOfTrades",
    L"Turnover", L"NorgateAux1", L"NorgateAux2", L"NorgateAux3", L"Ema12", L"Ema26", L"macd", L"macdTrigger",
    L"TrueRange", L"AverageTrueRange", L"DWMRang", L"AverageDWMRange", L"Emax", L"Smax", L"Emay", L"Smay",
    L"DMposneg", L"DIposneg", L"DMIneg", L"DMIpos", L"DX", L"ADX", L"AverageGain", L"AverageLoss",
    L"RelativeStrength", L"RSI", L"SMATP", L"SMATPMD", L"CCI", L"LSMA", L"StochasticFastK",
    L"StochasticFastDandFullK", L"StochasticSlowK", L"StochasticSlowD", L"StochasticFullD", L"WilliamsR",
    L"BollingerBandsUpper", L"BollingerBandsMiddle", L"BollingerBandsLower", L"BollingerBandsB",
    L"BollingerBandsWidth", L"K2", L"ppo", L"ppoTrigger", L"PSAR", L"PSARLongShort", L"AdjustedClose",
    L"ForceIndex", L"trix", L"trixTrigger", L"FractalDimension", L"HistoricVolatility", L"ConnorsRSI", L"Streak",
    L"PercentRank", L"KeltnerUpper", L"KeltnerMiddle", L"KeltnerLower", L"VortexNegative", L"VortexPositive",
    L"ATRPercent", L"oneyFlowRatio", L"MoneyFlowIndex", L"trueStrengthIndex", L"trueStrengthSignal", L"UDVR",
    L"UDVRSlope", L"OnBalanceVolume", L"aroonUp", L"aroonDown", L"AveVolume", L"SuperTrend", L"BondYield",
    L"Chop", L"CMBComposite", L"CMBCompositeFast", L"CMBCompositeSlow", L"fld_Calc001", L"fld_Calc002",
    L"fld_Calc003", L"fld_Calc004", L"fld_Calc005", L"fld_Calc006", L"fld_Calc007", L"fld_Calc008",
    L"fld_Calc009", L"ChaikinMoneyFlow", L"BalanceOfPower", L"FVE", L"FVESlope", L"FVEAverage", L"BBjov2score",
    L"FVEjov2score", L"StochRSI"};

const wchar_t* const kComputed[] = {
    L"macd - macdTrigger",
    L"ppo - ppoTrigger",
    L"trix - trixTrigger",
    L"IF(dHigh > 0,IF(dLow > 0,IF(dClose > 0,(dHigh+dLow+dClose)/3,0),0),0)",
    L"IF(PriorClose > 0,IF(dClose > 0,((dClose - PriorClose) / PriorClose)*100,0),0)",
    L"IF(dOpen > 0,IF(dHigh > 0,IF(dLow > 0,IF(dClose > 0,(dOpen+dHigh+dLow+dClose)/4,0),0),0),0)",
    L"IF(dHigh > 0,IF(dLow > 0,IF(dClose > 0,((dHigh+dLow+dClose)/3)*Volume,0),0),0)",
    L"trueStrengthIndex - trueStrengthSignal",
    L"aroonUp - aroonDown"};
}  // namespace

const wchar_t* ColumnName(std::int32_t column) {
    return column >= 0 && column < kCount ? kNames[column] : L"";
}

}  // namespace hist_columns

using namespace hist_columns;

namespace {
// Day numbers of one symbol's rows lie in 1 .. 99999 of the key's low half.
constexpr std::int32_t kLatestDay = 99999;
// How far the nearby searches look from the date asked for.
constexpr std::int32_t kSearchSpanDays = 100;

KitRange KeyRange(std::int32_t id, std::int32_t lowDay, bool lowIncluded, std::int32_t highDay) {
    KitRange range;
    range.low = KitBound{KitValue(HistoryRowKey(id, lowDay)), lowIncluded};
    range.high = KitBound{KitValue(HistoryRowKey(id, highDay)), true};
    return range;
}
}  // namespace

CVDBTableHistData::CVDBTableHistData(CVDBDatabase* owner, const CString& tableName, std::int32_t historicSourceId)
    : CVDBTableBase(owner, tableName), sourceId_(historicSourceId) {
    letter_ = tableName == L"HistDataWeek" ? L'W' : tableName == L"HistDataMonth" ? L'M' : L'D';
    CreateSchema();
    SetKeyColumn(kKey);
    SetOrderColumn(kDate);
    if (!GetSchema().FindColumn(kDate)) throw jov::database::CVDBInvalidArgument("a bar table needs its date column");
}

CString CVDBTableHistData::TableNameOf(wchar_t letter) {
    if (letter == L'W') return L"HistDataWeek";
    if (letter == L'M') return L"HistDataMonth";
    return L"HistDataDay";
}

void CVDBTableHistData::CreateSchema() {
    CVDBTableSchema& s = GetSchema();
    s.SetTable(TableNameOf(letter_), kCount);
    s.AddField(kKey, kNames[kKey], CVDBFieldNew::kLLong, 0, true, true);
    s.AddField(kSymbolId, kNames[kSymbolId], CVDBFieldNew::kLong, 0, true, false, L"fldAB >> 32");
    s.AddField(kDate, kNames[kDate], CVDBFieldNew::kLong, 0, true, false, L"BIT_AND(fldAB, x'FFFFFFFF')");
    for (std::int32_t c = 3; c < kCount; ++c) {
        const bool computed = c >= kFirstComputed && c <= kLastComputed;
        const std::int32_t type = (c == kBbScore || c == kFveScore) ? CVDBFieldNew::kLong : CVDBFieldNew::kDouble;
        s.AddField(c, kNames[c], type, 0, false, false, computed ? CString(kComputed[c - kFirstComputed]) : CString());
    }
    s.AddJoinedColumn(kCount + 1, L"fld_String_XA");
    s.AddJoinedColumn(kCount + 2, L"fld_Long_XK");
    s.AddJoinedColumn(kCount + 3, L"fld_String_Exchange");
    s.AddJoinedColumn(kCount + 4, L"fld_String_Name");
    BindSchema();
}

std::int32_t CVDBTableHistData::SymbolIdOf(std::int32_t codeOrId) {
    if (codeOrId > kPeriodOffsetMonth) return codeOrId - kPeriodOffsetMonth;
    if (codeOrId > kPeriodOffsetWeek) return codeOrId - kPeriodOffsetWeek;
    if (codeOrId > kPeriodOffsetDay) return codeOrId - kPeriodOffsetDay;
    return codeOrId;
}

std::int32_t CVDBTableHistData::GetDateOfRecord(RecId recId) {
    return jov::database::GuardedCall("date of record", 0, [&] {
        if (!GetKitTable()) return 0;
        return static_cast<std::int32_t>(GetKitTable()->ValueOf(recId, "fld_Long_B").AsInt64());
    });
}

bool CVDBTableHistData::FindFirstOnOrAfter(std::int32_t codeOrId, std::int32_t date, RecId& recId) {
    return jov::database::GuardedCall("find first on or after", false, [&] {
        if (!GetKitTable()) return false;
        const std::int32_t id = SymbolIdOf(codeOrId);
        const RecIdSet found = GetKitTable()->FindRange("fldAB", KeyRange(id, date, true, date + kSearchSpanDays));
        if (found.empty()) return false;
        recId = found.front();
        return true;
    });
}

bool CVDBTableHistData::GoToLastOnOrBefore(std::int32_t codeOrId, std::int32_t date, RecId& recId) {
    return jov::database::GuardedCall("go to last on or before", false, [&] {
        if (!GetKitTable()) return false;
        const std::int32_t id = SymbolIdOf(codeOrId);
        const RecIdSet found = GetKitTable()->FindRange("fldAB", KeyRange(id, kSearchSpanDays, true, date));
        if (found.empty()) return false;
        recId = found.back();
        return GetKitTable()->SetCurrentRecId(recId);
    });
}

std::int32_t CVDBTableHistData::GetDateIndex(std::int32_t date, std::int32_t codeOrId) {
    if (date < 1) return 0;
    return jov::database::GuardedCall("date index", 0, [&] {
        if (!GetKitTable()) return 0;
        const std::int32_t id = SymbolIdOf(codeOrId);
        const std::int32_t from = std::min(date, kLatestDay);
        const RecIdSet later = GetKitTable()->FindRange("fldAB", KeyRange(id, from, false, kLatestDay));
        return -1 - static_cast<std::int32_t>(later.size());
    });
}

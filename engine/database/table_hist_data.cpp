#include "engine/database/table_hist_data.h"

#include <algorithm>

#include "engine/database/framework_error.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/period_code.h"

using jov::database::kit::KitBound;
using jov::database::kit::KitRange;
using jov::database::kit::KitValue;

namespace hist_columns {

namespace {
const wchar_t* const kNames[kCount] = {L"fldAB",
                                       L"fld_Long_A",
                                       L"fld_Long_B",
                                       L"dOpen",
                                       L"dHigh",
                                       L"dLow",
                                       L"dClose",
                                       L"PriorClose",
                                       L"Change",
                                       L"ChangePercent",
                                       L"fld_Double_D8a",
                                       L"dVWAP",
                                       L"UnAdjClose",
                                       L"Volume",
                                       L"OpenInterest",
                                       L"NoOfTrades",
                                       L"Turnover",
                                       L"NorgateAux1",
                                       L"NorgateAux2",
                                       L"NorgateAux3",
                                       L"Ema12",
                                       L"Ema26",
                                       L"macd",
                                       L"macdTrigger",
                                       L"TrueRange",
                                       L"AverageTrueRange",
                                       L"DWMRang",
                                       L"AverageDWMRange",
                                       L"Emax",
                                       L"Smax",
                                       L"Emay",
                                       L"Smay",
                                       L"DMposneg",
                                       L"DIposneg",
                                       L"DMIneg",
                                       L"DMIpos",
                                       L"DX",
                                       L"ADX",
                                       L"AverageGain",
                                       L"AverageLoss",
                                       L"RelativeStrength",
                                       L"RSI",
                                       L"SMATP",
                                       L"SMATPMD",
                                       L"CCI",
                                       L"LSMA",
                                       L"StochasticFastK",
                                       L"StochasticFastDandFullK",
                                       L"StochasticSlowK",
                                       L"StochasticSlowD",
                                       L"StochasticFullD",
                                       L"WilliamsR",
                                       L"BollingerBandsUpper",
                                       L"BollingerBandsMiddle",
                                       L"BollingerBandsLower",
                                       L"BollingerBandsB",
                                       L"BollingerBandsWidth",
                                       L"K2",
                                       L"ppo",
                                       L"ppoTrigger",
                                       L"PSAR",
                                       L"PSARLongShort",
                                       L"AdjustedClose",
                                       L"ForceIndex",
                                       L"trix",
                                       L"trixTrigger",
                                       L"FractalDimension",
                                       L"HistoricVolatility",
                                       L"ConnorsRSI",
                                       L"Streak",
                                       L"PercentRank",
                                       L"KeltnerUpper",
                                       L"KeltnerMiddle",
                                       L"KeltnerLower",
                                       L"VortexNegative",
                                       L"VortexPositive",
                                       L"ATRPercent",
                                       L"oneyFlowRatio",
                                       L"MoneyFlowIndex",
                                       L"trueStrengthIndex",
                                       L"trueStrengthSignal",
                                       L"UDVR",
                                       L"UDVRSlope",
                                       L"OnBalanceVolume",
                                       L"aroonUp",
                                       L"aroonDown",
                                       L"AveVolume",
                                       L"SuperTrend",
                                       L"BondYield",
                                       L"Chop",
                                       L"CMBComposite",
                                       L"CMBCompositeFast",
                                       L"CMBCompositeSlow",
                                       L"fld_Calc001",
                                       L"fld_Calc002",
                                       L"fld_Calc003",
                                       L"fld_Calc004",
                                       L"fld_Calc005",
                                       L"fld_Calc006",
                                       L"fld_Calc007",
                                       L"fld_Calc008",
                                       L"fld_Calc009",
                                       L"ChaikinMoneyFlow",
                                       L"BalanceOfPower",
                                       L"FVE",
                                       L"FVESlope",
                                       L"FVEAverage",
                                       L"BBjov2score",
                                       L"FVEjov2score",
                                       L"StochRSI"};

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

namespace {
// Catalogue field ids of the bar tables by their last three digits (x001 to x179), as the
// column they read; -1 for ids without a column. Some ids read a signed column split by sign.
enum Special : std::int32_t { kNone = -1, kDmPlus = -2, kDmMinus = -3, kDiPlus = -4, kDiMinus = -5 };

std::int32_t ColumnOfFieldSuffix(std::int32_t k) {
    switch (k) {
        case 0:
            return kClose;
        case 1:
            return kOpen;
        case 2:
            return kHigh;
        case 3:
            return kLow;
        case 4:
            return kVolume;
        case 5:
            return kDate;
        case 6:
            return kChange;
        case 7:
            return kChangePercent;
        case 8:
            return 20;
        case 9:
            return 21;
        case 10:
            return 22;
        case 11:
            return 23;
        case 26:
            return kDmPlus;
        case 27:
            return kDmMinus;
        case 28:
            return kDiPlus;
        case 29:
            return kDiMinus;
        case 30:
            return 35;
        case 31:
            return 34;
        case 32:
            return 36;
        case 33:
            return 37;
        case 48:
            return 93;
        case 49:
            return 96;
        case 58:
            return 46;
        case 59:
            return 47;
        case 60:
            return 48;
        case 61:
            return 49;
        case 62:
            return 47;
        case 63:
            return 50;
        case 64:
            return 51;
        case 65:
            return 98;
        case 76:
            return kOpenInterest;
        case 77:
            return kTrades;
        case 78:
            return kUnadjClose;
        case 79:
            return kExtra1004;
        case 80:
            return 57;
        case 81:
            return 58;
        case 82:
            return 59;
        case 83:
            return 94;
        case 85:
            return 60;
        case 86:
            return 61;
        case 87:
            return kAdjustedClose;
        case 88:
            return 63;
        case 89:
            return 97;
        case 92:
            return 64;
        case 93:
            return 65;
        case 94:
            return 95;
        case 100:
            return 72;
        case 101:
            return 73;
        case 102:
            return 71;
        case 103:
            return 75;
        case 104:
            return 74;
        case 106:
            return kAtrPercent;
        case 108:
            return 99;
        case 113:
            return 100;
        case 114:
            return 81;
        case 115:
            return 82;
        case 141:
            return kOnBalanceVolume;
        case 142:
            return 84;
        case 143:
            return 85;
        case 144:
            return 101;
        case 152:
            return 86;
        case 156:
            return 87;
        case 157:
            return kBondYield;
        case 160:
            return 89;
        case 161:
            return kTurnover;
        case 163:
            return 90;
        case 164:
            return 91;
        case 165:
            return 92;
        case 166:
            return kVwap;
        case 167:
            return 102;
        case 169:
            return 103;
        case 170:
            return 104;
        case 171:
            return 105;
        case 172:
            return 106;
        case 173:
            return kFveScore;
        case 174:
            return kBbScore;
        case 179:
            return 109;
        default:
            break;
    }
    if (k >= 13 && k <= 20) return kTrueRange + (k - 13);
    if (k >= 40 && k <= 43) return 38 + (k - 40);
    if (k >= 50 && k <= 53) return 42 + (k - 50);
    if (k >= 66 && k <= 70) return 52 + (k - 66);
    if (k >= 95 && k <= 99) return 66 + (k - 95);
    if (k >= 109 && k <= 112) return 77 + (k - 109);
    return kNone;
}

}  // namespace

double HistFieldValue(std::int32_t fieldId, const std::function<double(std::int32_t)>& column,
                      bool& notServed) {
    notServed = false;
    if (fieldId == 1031) return column(kDmPosNeg);
    if (fieldId == 1032) return column(kDiPosNeg);
    const std::int32_t family = fieldId / 10000;
    const std::int32_t k = fieldId % 10000;
    // Bond yields are daily only.
    if (family < 1 || family > 3 || k > 179 || (family != 1 && k == 157)) {
        notServed = true;
        return 0.0;
    }
    const std::int32_t c = ColumnOfFieldSuffix(k);
    switch (c) {
        case kNone:
            notServed = true;
            return 0.0;
        case kDmPlus:
            return column(kDmPosNeg) > 0 ? column(kDmPosNeg) : 0.0;
        case kDmMinus:
            return column(kDmPosNeg) < 0 ? -column(kDmPosNeg) : 0.0;
        case kDiPlus:
            return column(kDiPosNeg) > 0 ? column(kDiPosNeg) : 0.0;
        case kDiMinus:
            return column(kDiPosNeg) < 0 ? -column(kDiPosNeg) : 0.0;
        default:
            return column(c);
    }
}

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

// The earliest day the backward search looks at.
constexpr std::int32_t kEarliestSearchedDay = 100;

KitRange KeyRange(std::int32_t id, std::int32_t lowDay, bool lowIncluded, std::int32_t highDay) {
    KitRange range;
    range.low = KitBound{KitValue(HistoryRowKey(id, lowDay)), lowIncluded};
    range.high = KitBound{KitValue(HistoryRowKey(id, highDay)), true};
    return range;
}
}  // namespace

CVDBTableHistData::CVDBTableHistData(CVDBDatabase* owner, const CString& tableName,
                                     std::int32_t historicSourceId)
    : CVDBTableBase(owner, tableName), sourceId_(historicSourceId) {
    letter_ = tableName == L"HistDataWeek" ? L'W' : tableName == L"HistDataMonth" ? L'M' : L'D';
    CreateSchema();
    SetKeyColumn(kKey);
    SetOrderColumn(kDate);
    if (!GetSchema().FindColumn(kDate))
        throw jov::database::CVDBInvalidArgument("a bar table needs its date column");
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
    // Every search of a bar table goes through the key (symbol id in the high half, day in the
    // low half), so the id and the day columns it computes carry no index of their own: a day
    // index alone would take a write on pages all over the file for every stored bar.
    s.AddField(kSymbolId, kNames[kSymbolId], CVDBFieldNew::kLong, 0, false, false, L"fldAB >> 32");
    s.AddField(kDate, kNames[kDate], CVDBFieldNew::kLong, 0, false, false, L"BIT_AND(fldAB, x'FFFFFFFF')");
    for (std::int32_t c = 3; c < kCount; ++c) {
        const bool computed = c >= kFirstComputed && c <= kLastComputed;
        const std::int32_t type =
            (c == kBbScore || c == kFveScore) ? CVDBFieldNew::kLong : CVDBFieldNew::kDouble;
        s.AddField(c, kNames[c], type, 0, false, false,
                   computed ? CString(kComputed[c - kFirstComputed]) : CString());
    }
    s.AddJoinedColumn(kCount + 1, L"fld_String_XA");
    s.AddJoinedColumn(kCount + 2, L"fld_Long_XK");
    s.AddJoinedColumn(kCount + 3, L"fld_String_Exchange");
    s.AddJoinedColumn(kCount + 4, L"fld_String_Name");
    BindSchema();
    DropKeyPartIndexes();
}

void CVDBTableHistData::DropKeyPartIndexes() {
    jov::database::kit::KitTable* kit = GetKitTable();
    if (!kit) return;
    // Files made before carry them; dropping an index changes no row and commits on its own.
    jov::database::GuardedCall("drop key part indexes", [&] {
        const std::string table = GetTableName().ToUtf8();
        for (std::int32_t column : {kSymbolId, kDate})
            kit->Database().Execute(
                "DROP INDEX IF EXISTS " +
                jov::database::kit::QuoteIdentifier(table + "_" + CString(kNames[column]).ToUtf8()));
    });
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
        const RecIdSet found =
            GetKitTable()->FindRange("fldAB", KeyRange(id, date, true, date + kSearchSpanDays));
        if (found.empty()) return false;
        recId = found.front();
        return true;
    });
}

bool CVDBTableHistData::GoToLastOnOrBefore(std::int32_t codeOrId, std::int32_t date, RecId& recId) {
    return jov::database::GuardedCall("go to last on or before", false, [&] {
        if (!GetKitTable()) return false;
        const std::int32_t id = SymbolIdOf(codeOrId);
        const RecIdSet found =
            GetKitTable()->FindRange("fldAB", KeyRange(id, kEarliestSearchedDay, true, date));
        if (found.empty()) return false;
        recId = found.back();
        MakeRowCurrent(recId);
        return true;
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

std::optional<CVDBTableBase::RecId> CVDBTableHistData::InsertRow(std::int64_t key,
                                                                 const CVDBFieldValArray& values) {
    jov::database::kit::KitTable* kit = GetKitTable();
    if (!kit) return std::nullopt;
    if (insertSql_.empty()) {
        std::string columns = "\"fldAB\"";
        std::string places = "?1";
        for (const CVDBFieldValNew* value : values.Slots()) {
            if (!value) continue;
            const CVDBFieldNew& column = GetSchema().Column(value->ColumnIndex());
            if (column.isMethod || column.joined) continue;
            insertColumns_.push_back(value->ColumnIndex());
            columns += "," + jov::database::kit::QuoteIdentifier(column.NameUtf8());
            places += ",?" + std::to_string(insertColumns_.size() + 1);
        }
        insertSql_ = "INSERT INTO " + jov::database::kit::QuoteIdentifier(GetTableName().ToUtf8()) + " (" +
                     columns + ") VALUES (" + places + ")";
    }
    try {
        jov::database::kit::KitStatement statement = kit->Database().Prepare(insertSql_);
        statement.Bind(1, KitValue(key));
        int parameter = 2;
        for (std::int32_t column : insertColumns_) {
            const CVDBFieldValNew* value = values.Slot(column);
            if (value->GetKind() == CVDBFieldValNew::kDouble)
                statement.Bind(parameter++, KitValue(value->GetDouble()));
            else
                statement.Bind(parameter++, KitValue(static_cast<std::int64_t>(value->GetLong())));
        }
        statement.Run();
        const RecId id = sqlite3_last_insert_rowid(kit->Database().Handle());
        MakeRowCurrent(id);
        return id;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

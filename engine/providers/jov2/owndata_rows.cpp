#include "engine/providers/jov2/owndata_rows.h"

#include "engine/providers/jov2/raw_quote_jov2_10kq.h"
#include "engine/providers/jov2/raw_quote_jov2_advanced_stats.h"
#include "engine/providers/jov2/raw_quote_jov2_balance_sheet.h"
#include "engine/providers/jov2/raw_quote_jov2_cash_flow.h"
#include "engine/providers/jov2/raw_quote_jov2_company_info.h"
#include "engine/providers/jov2/raw_quote_jov2_data_point.h"
#include "engine/providers/jov2/raw_quote_jov2_dividend.h"
#include "engine/providers/jov2/raw_quote_jov2_earnings.h"
#include "engine/providers/jov2/raw_quote_jov2_estimates.h"
#include "engine/providers/jov2/raw_quote_jov2_exchange_intl.h"
#include "engine/providers/jov2/raw_quote_jov2_exchange_us.h"
#include "engine/providers/jov2/raw_quote_jov2_income_statement.h"
#include "engine/providers/jov2/raw_quote_jov2_ohlcv.h"
#include "engine/providers/jov2/raw_quote_jov2_quote.h"
#include "engine/providers/jov2/raw_quote_jov2_split.h"
#include "engine/providers/jov2/raw_quote_jov2_stats.h"
#include "engine/providers/jov2/raw_quote_jov2_symbol_all.h"
#include "engine/providers/jov2/raw_quote_jov2_symbol_fx.h"
#include "engine/providers/jov2/raw_quote_jov2_symbol_fx_pair.h"
#include "engine/providers/jov2/raw_quote_jov2_symbol_option.h"
#include "engine/providers/jov2/raw_quote_jov2_target.h"
#include "engine/providers/jov2/raw_quote_jov2_update_info.h"

namespace {

constexpr int kQuoteLayout = 2;

}  // namespace

std::unique_ptr<CRawQuotejov2iex2Base> MakeSymbolPackageRow(int fileType, std::wstring_view line, int limit) {
    switch (fileType) {
        case 1:
        case 17:
            return std::make_unique<CRawQuoteJOV2Dividend>(line, limit);
        case 2:
        case 18:
            return std::make_unique<CRawQuoteJOV2Split>(line);
        case 5:
        case 6:
            return std::make_unique<CRawQuoteJOV2CashFlow>(line, limit);
        case 7:
        case 8:
            return std::make_unique<CRawQuoteJOV2BalanceSheet>(line, limit);
        case 9:
        case 10:
            return std::make_unique<CRawQuoteJOV2IncomeStatement>(line, limit);
        case 11:
        case 12:
            return std::make_unique<CRawQuoteJOV2Earnings>(line, limit);
        case 19:
            return std::make_unique<CRawQuoteJOV2Estimates>(line, limit);
        case 3:
        case 4:
        case 69:
        case 76:
            return std::make_unique<CRawQuoteJOV2OHLCV>(line, limit, false, false);
        case 20:
            return std::make_unique<CRawQuoteJOV2Target>(line, limit);
        case 21:
            return std::make_unique<CRawQuoteJOV2CompanyInfo>(line, limit);
        case 22:
            return std::make_unique<CRawQuoteJOV2Stats>(line, limit);
        case 51:
            return std::make_unique<CRawQuoteJOV2Quote>(line, kQuoteLayout, limit);
        case 52:
            return std::make_unique<CRawQuoteJOV2DataPoint>(line);
        case 73:
            return std::make_unique<CRawQuoteJOV2AdvancedStats>(line, limit);
        default:
            return nullptr;
    }
}

std::unique_ptr<CRawQuotejov2iex2Base> MakeCollectingRow(int fileType, std::wstring_view headerLine) {
    if (fileType == 74) return std::make_unique<CRawQuoteJOV2UpdateInfo>(headerLine);
    if (fileType == 13 || fileType == 14) return std::make_unique<CRawQuoteJOV210KQ>(headerLine);
    return nullptr;
}

void AddLineToCollectingRow(CRawQuotejov2iex2Base& row, std::wstring_view line) {
    if (row.FileType() == 74) static_cast<CRawQuoteJOV2UpdateInfo&>(row).AddLine(line);
    if (row.FileType() == 13) static_cast<CRawQuoteJOV210KQ&>(row).AddLine(line);
}

std::unique_ptr<CRawQuotejov2iex2Base> MakeMarketPackageRow(int fileType, std::wstring_view line) {
    if (fileType >= 25 && fileType <= 39) return std::make_unique<CRawQuoteJOV2SymbolAll>(line);
    switch (fileType) {
        case 23:
            return std::make_unique<CRawQuoteJOV2ExchangeUS>(line);
        case 24:
            return std::make_unique<CRawQuoteJOV2ExchangeIntl>(line);
        case 40:
            return std::make_unique<CRawQuoteJOV2SymbolOption>(line);
        case 41:
            return std::make_unique<CRawQuoteJOV2SymbolFx>(line);
        case 42:
            return std::make_unique<CRawQuoteJOV2SymbolFxPair>(line);
        case 44:
        case 79:
            return std::make_unique<CRawQuoteJOV2Estimates>(line, 0);
        case 81:
            return std::make_unique<CRawQuoteJOV2Dividend>(line, 0);
        case 82:
            return std::make_unique<CRawQuoteJOV2Split>(line);
        case 65:
            return std::make_unique<CRawQuoteJOV2Quote>(line, kQuoteLayout, 0);
        case 66:
            return std::make_unique<CRawQuoteJOV2CompanyInfo>(line, 0);
        case 67:
            return std::make_unique<CRawQuoteJOV2Stats>(line, 0);
        case 68:
            return std::make_unique<CRawQuoteJOV2AdvancedStats>(line, 0);
        case 70:
        case 72:
            return std::make_unique<CRawQuoteJOV2OHLCV>(line, 0, true, true);
        case 71:
            return std::make_unique<CRawQuoteJOV2OHLCV>(line, 0, true, false);
        case 80:
            return std::make_unique<CRawQuoteJOV2Target>(line, 0);
        default:
            return nullptr;
    }
}

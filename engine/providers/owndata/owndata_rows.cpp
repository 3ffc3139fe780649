#include "engine/providers/owndata/owndata_rows.h"

#include "engine/providers/owndata/raw_quote_jov2_advanced_stats.h"
#include "engine/providers/owndata/raw_quote_jov2_company_info.h"
#include "engine/providers/owndata/raw_quote_jov2_data_point.h"
#include "engine/providers/owndata/raw_quote_jov2_ohlcv.h"
#include "engine/providers/owndata/raw_quote_jov2_quote.h"
#include "engine/providers/owndata/raw_quote_jov2_stats.h"
#include "engine/providers/owndata/raw_quote_jov2_target.h"
#include "engine/providers/owndata/raw_quote_jov2_update_info.h"

namespace {

constexpr int kQuoteLayout = 2;

}  // namespace

std::unique_ptr<CRawQuotejov2iex2Base> MakeSymbolPackageRow(int fileType, std::wstring_view line, int limit) {
    switch (fileType) {
        case 3:
        case 4:
        case 69:
        case 76: return std::make_unique<CRawQuoteJOV2OHLCV>(line, limit, false, false);
        case 20: return std::make_unique<CRawQuoteJOV2Target>(line, limit);
        case 21: return std::make_unique<CRawQuoteJOV2CompanyInfo>(line, limit);
        case 22: return std::make_unique<CRawQuoteJOV2Stats>(line, limit);
        case 51: return std::make_unique<CRawQuoteJOV2Quote>(line, kQuoteLayout, limit);
        case 52: return std::make_unique<CRawQuoteJOV2DataPoint>(line);
        case 73: return std::make_unique<CRawQuoteJOV2AdvancedStats>(line, limit);
        default: return nullptr;
    }
}

std::unique_ptr<CRawQuotejov2iex2Base> MakeCollectingRow(int fileType, std::wstring_view headerLine) {
    if (fileType == 74) return std::make_unique<CRawQuoteJOV2UpdateInfo>(headerLine);
    return nullptr;
}

void AddLineToCollectingRow(CRawQuotejov2iex2Base& row, std::wstring_view line) {
    if (row.FileType() == 74) static_cast<CRawQuoteJOV2UpdateInfo&>(row).AddLine(line);
}

std::unique_ptr<CRawQuotejov2iex2Base> MakeMarketPackageRow(int fileType, std::wstring_view line) {
    switch (fileType) {
        case 65: return std::make_unique<CRawQuoteJOV2Quote>(line, kQuoteLayout, 0);
        case 66: return std::make_unique<CRawQuoteJOV2CompanyInfo>(line, 0);
        case 67: return std::make_unique<CRawQuoteJOV2Stats>(line, 0);
        case 68: return std::make_unique<CRawQuoteJOV2AdvancedStats>(line, 0);
        case 70:
        case 72: return std::make_unique<CRawQuoteJOV2OHLCV>(line, 0, true, true);
        case 71: return std::make_unique<CRawQuoteJOV2OHLCV>(line, 0, true, false);
        case 80: return std::make_unique<CRawQuoteJOV2Target>(line, 0);
        default: return nullptr;
    }
}

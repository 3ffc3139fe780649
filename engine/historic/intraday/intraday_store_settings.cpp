#include "engine/historic/intraday/intraday_store_settings.h"

#include <filesystem>

#include "engine/quotes/quote_settings.h"
#include "platform/win/text_convert.h"

namespace {
constexpr std::int32_t kOptionBackupOnSave = 55;    // MAKEBACKUPONSAVE
constexpr std::int32_t kOptionIntradayFolder = 56;  // FILEPATHINTRA
constexpr std::int32_t kOptionIqFeedFolder = 301;   // FILEPATHIQFEED
constexpr std::int32_t kOptionIbFolder = 306;       // FILEPATHIB
constexpr std::int32_t kOptionTradierFolder = 415;  // FILEPATHTRADIER
constexpr std::int32_t kOptionSchwabFolder = 426;   // FILEPATHSCHWAB
constexpr std::int32_t kOptionSaveLiveCsv = 428;    // HINTRA_SAVERTCSV
constexpr std::int32_t kOptionReferenceTime = 450;  // HINTRAREFERENCETIME
constexpr std::int32_t kOptionMarketStart = 451;    // HINTRAMARKETSTARTTIME
constexpr std::int32_t kOptionMarketEnd = 452;      // HINTRAMARKETENDTIME

std::int32_t HoursSetting(std::int32_t id, std::int32_t fallback) {
    return ParseHhmm(QuoteStringOption(id).GetString(), fallback, true);
}
}  // namespace

std::unique_ptr<CIntradayDaySlots> MakeConfiguredSlots(std::int32_t interval) {
    CIntradayHours hours;
    // Either bound missing or malformed means the default session.
    const std::int32_t start = HoursSetting(kOptionMarketStart, -1), end = HoursSetting(kOptionMarketEnd, -1);
    if (start >= 0 && end >= 0) {
        hours.startMinute = MinuteOfHhmm(start);
        hours.endMinute = MinuteOfHhmm(end);
    }
    const std::int32_t reference = ParseHhmm(QuoteStringOption(kOptionReferenceTime).GetString(), 0, false);
    return std::make_unique<CIntradayDaySlots>(interval, reference, hours);
}

std::int32_t RegularHoursEnd() {
    const std::int32_t start = HoursSetting(kOptionMarketStart, -1), end = HoursSetting(kOptionMarketEnd, -1);
    return start >= 0 && end >= 0 ? end : 1559;
}

bool SaveLiveCsv() { return QuoteLongOption(kOptionSaveLiveCsv) == 1; }
bool BackupOnSave() { return QuoteLongOption(kOptionBackupOnSave) == 1; }

CString IntradayCsvFolder(std::int32_t realtimeSourceId) {
    switch (realtimeSourceId) {
        case 7:
            return QuoteStringOption(kOptionIqFeedFolder);
        case 8:
            return QuoteStringOption(kOptionIbFolder);
        case 11:
        case 14:
            return QuoteStringOption(kOptionSchwabFolder);
        case 13:
        case 22:
            return QuoteStringOption(kOptionTradierFolder);
        default:
            return QuoteStringOption(kOptionIntradayFolder);
    }
}

void KeepBackupBeforeSave(const CString& path) {
    if (!BackupOnSave()) return;
    const std::filesystem::path file(jov::Utf8FromWide(path.GetString()));
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return;
    std::filesystem::path backup = file;
    backup.replace_extension(".bak");
    std::filesystem::copy_file(file, backup, std::filesystem::copy_options::overwrite_existing, ec);
}

CString SafeFileName(CString name) {
    name.Replace(L':', L'[');
    name.Replace(L'/', L'{');
    return name;
}

#include "engine/providers/jov2/raw_quote_jov2_quote.h"

#include <cmath>

#include "engine/settings/global_options.h"
#include "engine/settings/market_time_service.h"

using Quote = CRawQuoteJOV2Quote;

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;
constexpr double kUnixEpochDay = 25569.0;

// Milliseconds since 1970 (UTC) as an OLE date; 0 stays 0, an absent time gives 0.
double MillisecondsToDate(const CRowNumber& time) {
    if (!time.present || time.value == 0) return 0.0;
    return time.value / kMillisecondsPerDay + kUnixEpochDay;
}

// Days that US Eastern time is behind UTC, once the market time service has checked the time.
bool EasternBehindUtc(double& days) {
    const CGlobalOptions* options = GetGlobalOptions();
    if (!options) return false;
    const CMarketTimeService& service = options->GetMarketTime();
    if (service.GetCheckLocalTime() <= 0) return false;
    days = service.GetLocalMinusMarket() - service.GetLocalMinusUtc();
    return true;
}

int LeadingInt(const CString& text) { return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10)); }

}  // namespace

const CRowFormat<Quote>& Quote::Format() {
    // Layout 1 is the older set of the first 37 columns (to ytdChange), layout 2 all 50.
    static const CRowFormat<Quote> format({
        {L"symbol", 0, &Quote::symbol, kLayouts12},
        {L"calculationPrice", 1, &Quote::calculationPrice, kLayouts12},
        {L"open", 2, &Quote::open, kLayouts12},
        {L"openTime", 3, &Quote::openTime, kLayouts12},
        {L"close", 4, &Quote::close, kLayouts12},
        {L"closeTime", 5, &Quote::closeTime, kLayouts12},
        {L"high", 6, &Quote::high, kLayouts12},
        {L"low", 7, &Quote::low, kLayouts12},
        {L"latestPrice", 8, &Quote::latestPrice, kLayouts12},
        {L"latestSource", 9, &Quote::latestSource, kLayouts12},
        {L"latestTime", 10, &Quote::latestTime, kLayouts12},
        {L"latestUpdate", 11, &Quote::latestUpdate, kLayouts12},
        {L"latestVolume", 12, &Quote::latestVolume, kLayouts12},
        {L"iexRealtimePrice", 13, &Quote::iexRealtimePrice, kLayouts12},
        {L"iexRealtimeSize", 14, &Quote::iexRealtimeSize, kLayouts12},
        {L"iexLastUpdated", 15, &Quote::iexLastUpdated, kLayouts12},
        {L"delayedPrice", 16, &Quote::delayedPrice, kLayouts12},
        {L"delayedPriceTime", 17, &Quote::delayedPriceTime, kLayouts12},
        {L"extendedPrice", 18, &Quote::extendedPrice, kLayouts12},
        {L"extendedChange", 19, &Quote::extendedChange, kLayouts12},
        {L"extendedChangePercent", 20, &Quote::extendedChangePercent, kLayouts12},
        {L"extendedPriceTime", 21, &Quote::extendedPriceTime, kLayouts12},
        {L"previousClose", 22, &Quote::previousClose, kLayouts12},
        {L"change", 23, &Quote::change, kLayouts12},
        {L"changePercent", 24, &Quote::changePercent, kLayouts12},
        {L"iexMarketPercent", 25, &Quote::iexMarketPercent, kLayouts12},
        {L"iexVolume", 26, &Quote::iexVolume, kLayouts12},
        {L"avgTotalVolume", 27, &Quote::avgTotalVolume, kLayouts12},
        {L"iexBidPrice", 28, &Quote::iexBidPrice, kLayouts12},
        {L"iexBidSize", 29, &Quote::iexBidSize, kLayouts12},
        {L"iexAskPrice", 30, &Quote::iexAskPrice, kLayouts12},
        {L"iexAskSize", 31, &Quote::iexAskSize, kLayouts12},
        {L"marketCap", 32, &Quote::marketCap, kLayouts12},
        {L"peRatio", 33, &Quote::peRatio, kLayouts12},
        {L"week52High", 34, &Quote::week52High, kLayouts12},
        {L"week52Low", 35, &Quote::week52Low, kLayouts12},
        {L"ytdChange", 36, &Quote::ytdChange, kLayouts12},
        {L"HighTime", 37, &Quote::HighTime, kLayout2},
        {L"LowTime", 38, &Quote::LowTime, kLayout2},
        {L"iexOpen", 39, &Quote::iexOpen, kLayout2},
        {L"iexOpenTime", 40, &Quote::iexOpenTime, kLayout2},
        {L"LastTradeTime", 41, &Quote::LastTradeTime, kLayout2},
        {L"iexClose", 42, &Quote::iexClose, kLayout2},
        {L"iexCloseTime", 43, &Quote::iexCloseTime, kLayout2},
        {L"OddLotDelayedPrice", 44, &Quote::OddLotDelayedPrice, kLayout2},
        {L"OddLotDelayedPriceTime", 45, &Quote::OddLotDelayedPriceTime, kLayout2},
        {L"previousVolume", 46, &Quote::previousVolume, kLayout2},
        {L"Volume", 47, &Quote::Volume, kLayout2},
        {L"isUSMarketOpen", 48, &Quote::isUSMarketOpen, kLayout2},
        {L"currency", 49, &Quote::currency, kLayout2},
    });
    return format;
}

Quote::CRawQuoteJOV2Quote(std::wstring_view line, int, int columnLimit) {
    if (line.empty()) return;
    ReadColumns(line, columnLimit);
    DeriveDates();
    DeriveLatestTime();
    LabelSource();
    ChooseLastPrice();
}

void Quote::DeriveDates() {
    highTimeDate = MillisecondsToDate(HighTime);
    lowTimeDate = MillisecondsToDate(LowTime);
    openTimeDate = MillisecondsToDate(openTime);
    closeTimeDate = MillisecondsToDate(closeTime);
    latestUpdateDate = MillisecondsToDate(latestUpdate);
    extendedPriceTimeDate = MillisecondsToDate(extendedPriceTime);
    iexLastUpdatedDate = MillisecondsToDate(iexLastUpdated);
    iexOpenTimeDate = MillisecondsToDate(iexOpenTime);
    iexCloseTimeDate = MillisecondsToDate(iexCloseTime);
    lastTradeTimeDate = MillisecondsToDate(LastTradeTime);
    oddLotDelayedPriceTimeDate = MillisecondsToDate(OddLotDelayedPriceTime);
}

bool ReadClockTime(const CString& text, double& fraction) {
    const int colon = text.Find(L':');
    if (colon <= 0) return false;
    if (text.GetLength() <= colon + 3 || text[colon + 3] != L':' || text[text.GetLength() - 1] != L'M')
        return false;
    int hour = LeadingInt(text.Left(colon));
    const bool afternoon = text.GetLength() >= 2 && text[text.GetLength() - 2] == L'P';
    // 12 AM is midnight and 12 PM noon.
    if (afternoon && hour < 12) hour += 12;
    if (!afternoon && hour == 12) hour = 0;
    const int minute = LeadingInt(text.Mid(colon + 1, 2));
    const int second = LeadingInt(text.Mid(colon + 4, 2));
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
        fraction = 0.0;
        return true;
    }
    fraction = (hour * 3600 + minute * 60 + second) / 86400.0;
    return true;
}

void Quote::DeriveLatestTime() {
    if (!latestTime.present) return;
    const int colon = latestTime.value.Find(L':');
    if (colon <= 0) {
        latestTimeDate = closeTimeDate;
        double behind = 0;
        if (latestTimeDate > 30000 && EasternBehindUtc(behind)) latestTimeDate -= behind;
        return;
    }
    double fraction = 0;
    if (ReadClockTime(latestTime.value, fraction)) latestTimeDate = std::trunc(latestUpdateDate) + fraction;
}

void Quote::LabelSource() {
    if (!calculationPrice.present) return;
    const CString& basis = calculationPrice.value;
    const wchar_t* label = nullptr;
    if (basis == L"tops")
        label = latestSource.value == L"IEX real time price" ? nullptr : L"IEX price";
    else if (basis == L"sip")
        label = L"15 minute delayed price";
    else if (basis == L"previousclose")
        label = latestSource.value == L"Previous close" ? nullptr : L"N/A";
    else if (basis == L"iexlasttrade")
        label = L"IEX Last Trade";
    else if (basis == L"close")
        label = L"Close";
    if (!label) return;
    latestSource.value = label;
    latestSource.present = true;
}

void Quote::ChooseLastPrice() {
    if (iexLastUpdatedDate > latestUpdateDate) {
        lastPrice = iexRealtimePrice.value;
        lastSize = iexRealtimeSize.value;
        lastPriceTime = iexLastUpdatedDate;
    } else if (extendedPriceTimeDate > latestUpdateDate) {
        lastPrice = extendedPrice.value;
        lastPriceTime = extendedPriceTimeDate;
    } else {
        lastPrice = latestPrice.value;
        lastPriceTime = latestUpdateDate;
    }
}

#pragma once
// One IQFeed level-1 update message ("Q", or "P" for the summary sent when a symbol is watched):
// a line of comma-separated ASCII fields in the order the streaming thread selects them,
// ending in an empty field and a line feed.

#include <string_view>

#include "engine/providers/iqfeed/iqfeed_short_text.h"
#include "platform/win/cstring.h"

class CRawQuoteIQFeedUpdate {
  public:
    CRawQuoteIQFeedUpdate() = default;
    // Reads the message that starts at position. Complete: position points after its line
    // feed. Cut off by the end of the bytes: incomplete is set and position is left on the
    // message start, so the receiver reads it again when more bytes have arrived.
    CRawQuoteIQFeedUpdate(const char* bytes, int& position, int count);

    // The record of a symbol IQFeed reports as not found ("n" message).
    static CRawQuoteIQFeedUpdate NotFound(const CString& symbol);

    int fieldCount = 0;
    bool incomplete = false;
    wchar_t letter = 0;
    CString symbol;
    int fractionDisplayCode = 0, decimalPrecision = 0;
    double last = 0, change = 0, percentChange = 0, totalVolume = 0, high = 0, low = 0, bid = 0, ask = 0;
    int bidSize = 0, askSize = 0, tick = 0;
    double range = 0;
    int openInterest = 0;
    double open = 0, close = 0, spread = 0, settle = 0;
    int delay = 0;
    wchar_t restrictedCode = 0;
    double averageMaturity = 0, sevenDayYield = 0;
    CIQFeedShortText<10> lastDateText;
    double netAssetValue = 0, extendedTradingChange = 0, extendedTradingDifference = 0, priceEarnings = 0,
           percentOffAverageVolume = 0, bidChange = 0, askChange = 0, changeFromOpen = 0;
    int marketOpen = 0;
    double volatility = 0, marketCapitalization = 0;
    int daysToExpiration = 0;
    double previousDayVolume = 0, openRange1 = 0, closeRange1 = 0, openRange2 = 0, closeRange2 = 0;
    int tradesToday = 0;
    double vwap = 0;
    int tickId = 0;
    wchar_t financialStatus = 0;
    int settlementDate = 0, bidMarketCenter = 0, askMarketCenter = 0, lastSize = 0;
    CIQFeedShortText<15> lastTime;
    int lastMarketCenter = 0;
    double mostRecentTrade = 0;
    CIQFeedShortText<10> mostRecentTradeDateText;
    int mostRecentTradeSize = 0;
    CIQFeedShortText<15> mostRecentTradeTime;
    CIQFeedShortText<19> mostRecentTradeConditions;
    int mostRecentTradeMarketCenter = 0;
    double extendedTrade = 0;
    int extendedTradeSize = 0;
    CIQFeedShortText<15> extendedTradeTime;
    int extendedTradeMarketCenter = 0;
    CIQFeedShortText<19> messageContents;
    CIQFeedShortText<15> askTime, bidTime;
    double extendedTradeDate = 0, mostRecentTradeDate = 0, lastDate = 0;
    CIQFeedShortText<10> extendedTradeDateText;
    bool notFound = false;
    // Content flags from Message Contents.
    bool trade = false, qualified = false, extended = false, other = false, hasBid = false, hasAsk = false,
         hasOpen = false, hasHigh = false, hasLow = false, hasClose = false, hasSettle = false,
         hasVolume = false;
    bool isMarketOpen = false;
    CIQFeedShortText<79> dayCode, aggressor;

    // The date text that goes with a trade other than a qualified one: the most recent trade's
    // date when it has a value, else the extended trade's, else empty (today).
    std::string_view TradeDateText() const;

  private:
    // A field other than a plain number.
    void StoreField(int position, const char* text, int length);
    void SetContentFlags();
};

// True when a time text ("HH:MM:SS.ffffff") lies before 09:30 (pre-market) or at 16:00 or later
// (after-hours). A text shorter than 12 characters is neither.
enum class CSessionEdge { kPreMarket, kAfterHours };
bool IsOutsideRegularSession(std::string_view timeText, CSessionEdge edge);

// The serial date of an IQFeed date text (MM/DD/YYYY) and time text (HH:MM:SS.ffffff); an empty
// date text puts the time on today's date.
double IQFeedTradeTime(std::string_view dateText, std::string_view timeText);

// Reading IQFeed level-1 update messages from the receive buffer.

#include "engine/providers/iqfeed/iqfeed_update_message.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/date_helpers.h"
#include "engine/providers/iqfeed/iqfeed_field_reader.h"

namespace {

constexpr int kMaxFieldLength = CIQFeedFieldReader::kMaxFieldLength;
// The last field position read; later ones are ignored.
constexpr int kLastFieldPosition = 69;
// The ParseTimestampText layout of MM/DD/YYYY with an HH:MM:SS.ffffff time.
constexpr int kSlashDateMicrosecondsLayout = 8;

wchar_t SingleCharacter(const char* text, int length) {
    return length == 1 ? static_cast<wchar_t>(static_cast<unsigned char>(text[0])) : 0;
}


}  // namespace

CRawQuoteIQFeedUpdate::CRawQuoteIQFeedUpdate(const char* bytes, int& position, int count) {
    CIQFeedFieldReader reader(bytes, position, count);
    for (int fieldPosition = 0;; ++fieldPosition) {
        if (!reader.NextSpan()) {
            incomplete = true;
            return;
        }
        if (fieldPosition <= kLastFieldPosition) {
            StoreField(fieldPosition, reader.Span(), std::min(reader.SpanLength(), kMaxFieldLength));
            fieldCount = fieldPosition + 1;
        }
        if (reader.EndsLine()) break;
    }
    position = reader.Position();
    if (extendedTrade == 0) {
        extendedTrade = last;
        extendedTradingChange = change;
    }
    isMarketOpen = marketOpen == 1;
    SetContentFlags();
}

CRawQuoteIQFeedUpdate CRawQuoteIQFeedUpdate::NotFound(const CString& symbol) {
    CRawQuoteIQFeedUpdate record;
    record.symbol = symbol;
    record.notFound = true;
    return record;
}

void CRawQuoteIQFeedUpdate::StoreField(int position, const char* text, int length) {
    auto number = [&] { return IQFeedNumber(text, length); };
    auto integer = [&] { return IQFeedInteger(text, length); };
    switch (position) {
        case 0: letter = SingleCharacter(text, length > 0 ? 1 : 0); break;
        case 1: symbol = IQFeedFieldText(text, length, kMaxFieldLength); break;
        case 2:
            last = number();
            notFound = length == 9 && std::string_view(text, 9) == "Not Found";
            break;
        case 3: change = number(); break;
        case 4: percentChange = number() * 100; break;
        case 5: totalVolume = number(); break;
        case 6: high = number(); break;
        case 7: low = number(); break;
        case 8: bid = number(); break;
        case 9: ask = number(); break;
        case 10: bidSize = integer(); break;
        case 11: askSize = integer(); break;
        case 12: tick = integer(); break;
        case 13: range = number(); break;
        case 14: openInterest = integer(); break;
        case 15: open = number(); break;
        case 16: close = number(); break;
        case 17: spread = number(); break;
        case 18: settle = number(); break;
        case 19: delay = integer(); break;
        case 20: restrictedCode = SingleCharacter(text, length); break;
        case 21: netAssetValue = number(); break;
        case 22: averageMaturity = number(); break;
        case 23: sevenDayYield = number(); break;
        case 24:
            lastDateText.Assign(text, length);
            lastDate = IQFeedCachedDateValue(text, length);
            break;
        case 25: extendedTradingChange = number(); break;
        case 26: extendedTradingDifference = number(); break;
        case 27: priceEarnings = number(); break;
        case 28: percentOffAverageVolume = number() * 100; break;
        case 29: bidChange = number(); break;
        case 30: askChange = number(); break;
        case 31: changeFromOpen = number(); break;
        case 32: marketOpen = integer(); break;
        case 33: volatility = number(); break;
        case 34: marketCapitalization = number(); break;
        case 35: fractionDisplayCode = integer(); break;
        case 36: decimalPrecision = integer(); break;
        case 37: daysToExpiration = integer(); break;
        case 38: previousDayVolume = number(); break;
        case 39: openRange1 = number(); break;
        case 40: closeRange1 = number(); break;
        case 41: openRange2 = number(); break;
        case 42: closeRange2 = number(); break;
        case 43: tradesToday = integer(); break;
        case 44: vwap = number(); break;
        case 45: tickId = integer(); break;
        case 46: financialStatus = SingleCharacter(text, length); break;
        case 47: settlementDate = static_cast<int>(IQFeedCachedDateValue(text, length)); break;
        case 48: bidMarketCenter = integer(); break;
        case 49: askMarketCenter = integer(); break;
        case 50: lastSize = integer(); break;
        case 51: lastTime.Assign(text, length); break;
        case 52: lastMarketCenter = integer(); break;
        case 53: mostRecentTrade = number(); break;
        case 54: mostRecentTradeSize = integer(); break;
        case 55: mostRecentTradeTime.Assign(text, length); break;
        case 56: mostRecentTradeConditions.Assign(text, length); break;
        case 57: mostRecentTradeMarketCenter = integer(); break;
        case 58: extendedTrade = number(); break;
        case 59: extendedTradeSize = integer(); break;
        case 60: extendedTradeTime.Assign(text, length); break;
        case 61: extendedTradeMarketCenter = integer(); break;
        case 62: messageContents.Assign(text, length); break;
        case 63: askTime.Assign(text, length); break;
        case 64: bidTime.Assign(text, length); break;
        case 65:
            extendedTradeDateText.Assign(text, length);
            extendedTradeDate = IQFeedCachedDateValue(text, length);
            break;
        case 66:
            mostRecentTradeDateText.Assign(text, length);
            mostRecentTradeDate = IQFeedCachedDateValue(text, length);
            break;
        case 67: dayCode.Assign(text, length); break;
        case 68: aggressor.Assign(text, length); break;
        default: break;
    }
    // The most recent trade of a message without one is the last trade.
    if (position == 53 && mostRecentTrade == 0) mostRecentTrade = last;
}

void CRawQuoteIQFeedUpdate::SetContentFlags() {
    for (const char flag : messageContents.View()) {
        switch (flag) {
            case 'C': qualified = trade = hasVolume = true; break;
            case 'E': extended = trade = hasVolume = true; break;
            case 'O': other = trade = hasVolume = true; break;
            case 'b': hasBid = true; break;
            case 'a': hasAsk = true; break;
            case 'o': hasOpen = true; break;
            case 'h': hasHigh = true; break;
            case 'l': hasLow = true; break;
            case 'c': hasClose = true; break;
            case 's': hasSettle = true; break;
            case 'v': hasVolume = true; break;
            default: break;
        }
    }
}

std::string_view CRawQuoteIQFeedUpdate::TradeDateText() const {
    if (mostRecentTradeDate != 0) return mostRecentTradeDateText.View();
    if (extendedTradeDate != 0) return extendedTradeDateText.View();
    return {};
}

bool IsOutsideRegularSession(std::string_view timeText, CSessionEdge edge) {
    if (timeText.size() < 12) return false;
    auto digits = [&](int at) { return (timeText[at] - '0') * 10 + (timeText[at + 1] - '0'); };
    const int hour = digits(0), minute = digits(3);
    if (edge == CSessionEdge::kPreMarket) return hour < 9 || (hour == 9 && minute < 30);
    return hour >= 16;
}

namespace {

// The digits of text[at, at + count), or -1 when one is not a digit.
int Digits(std::string_view text, int at, int count) {
    int value = 0;
    for (int i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

CString WideText(std::string_view text) {
    return IQFeedFieldText(text.data(), static_cast<int>(text.size()), kMaxFieldLength);
}

}  // namespace

double IQFeedTradeTime(std::string_view dateText, std::string_view timeText) {
    // Every update carries one or more trade times: a well-formed time on a dated trade is
    // added to its day, which is read once per date text; anything else takes the general
    // reader.
    if (dateText.size() == 10 && timeText.size() == 15 && timeText[2] == ':' && timeText[5] == ':' &&
        timeText[8] == '.') {
        const int hour = Digits(timeText, 0, 2), minute = Digits(timeText, 3, 2), second = Digits(timeText, 6, 2);
        const int microseconds = Digits(timeText, 9, 6);
        if (hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 &&
            microseconds >= 0) {
            thread_local std::string lastDate;
            thread_local double lastDay = 0;
            if (dateText != lastDate) {
                lastDay = ParseTimestampText(WideText(dateText), nullptr, kSlashDateMicrosecondsLayout);
                lastDate.assign(dateText);
            }
            if (lastDay > 0)
                return AddMicroseconds(lastDay + (hour * 3600 + minute * 60 + second) / 86400.0, microseconds);
        }
    }
    const CString time = WideText(timeText);
    return ParseTimestampText(WideText(dateText), &time, kSlashDateMicrosecondsLayout);
}

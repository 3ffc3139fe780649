// Reading IQFeed level-1 update messages from the receive buffer.

#include "engine/providers/iqfeed/iqfeed_update_message.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/date_helpers.h"
#include "engine/providers/iqfeed/iqfeed_field_reader.h"

namespace {

constexpr int kMaxFieldLength = CIQFeedFieldReader::kMaxFieldLength;
// The last field position read; later ones are ignored.
constexpr int kLastFieldPosition = 69;
constexpr int kMostRecentTradePosition = 53;
// The ParseTimestampText layout of MM/DD/YYYY with an HH:MM:SS.ffffff time.
constexpr int kSlashDateMicrosecondsLayout = 8;

wchar_t SingleCharacter(const char* text, int length) {
    return length == 1 ? static_cast<wchar_t>(static_cast<unsigned char>(text[0])) : 0;
}

// How each plain numeric field position is read: into which member, and scaled by what (the
// percentages arrive as fractions). A table lookup is cheaper than a jump per position; the
// other positions are read one by one below.
struct CNumericField {
    double CRawQuoteIQFeedUpdate::*number = nullptr;
    int CRawQuoteIQFeedUpdate::*integer = nullptr;
    double scale = 1;
};

constexpr std::array<CNumericField, kLastFieldPosition + 1> NumericFields() {
    using R = CRawQuoteIQFeedUpdate;
    std::array<CNumericField, kLastFieldPosition + 1> fields{};
    fields[3].number = &R::change;
    fields[4].number = &R::percentChange;
    fields[4].scale = 100;
    fields[5].number = &R::totalVolume;
    fields[6].number = &R::high;
    fields[7].number = &R::low;
    fields[8].number = &R::bid;
    fields[9].number = &R::ask;
    fields[13].number = &R::range;
    fields[15].number = &R::open;
    fields[16].number = &R::close;
    fields[17].number = &R::spread;
    fields[18].number = &R::settle;
    fields[21].number = &R::netAssetValue;
    fields[22].number = &R::averageMaturity;
    fields[23].number = &R::sevenDayYield;
    fields[25].number = &R::extendedTradingChange;
    fields[26].number = &R::extendedTradingDifference;
    fields[27].number = &R::priceEarnings;
    fields[28].number = &R::percentOffAverageVolume;
    fields[28].scale = 100;
    fields[29].number = &R::bidChange;
    fields[30].number = &R::askChange;
    fields[31].number = &R::changeFromOpen;
    fields[33].number = &R::volatility;
    fields[34].number = &R::marketCapitalization;
    fields[38].number = &R::previousDayVolume;
    fields[39].number = &R::openRange1;
    fields[40].number = &R::closeRange1;
    fields[41].number = &R::openRange2;
    fields[42].number = &R::closeRange2;
    fields[44].number = &R::vwap;
    fields[53].number = &R::mostRecentTrade;
    fields[58].number = &R::extendedTrade;
    fields[10].integer = &R::bidSize;
    fields[11].integer = &R::askSize;
    fields[12].integer = &R::tick;
    fields[14].integer = &R::openInterest;
    fields[19].integer = &R::delay;
    fields[32].integer = &R::marketOpen;
    fields[35].integer = &R::fractionDisplayCode;
    fields[36].integer = &R::decimalPrecision;
    fields[37].integer = &R::daysToExpiration;
    fields[43].integer = &R::tradesToday;
    fields[45].integer = &R::tickId;
    fields[48].integer = &R::bidMarketCenter;
    fields[49].integer = &R::askMarketCenter;
    fields[50].integer = &R::lastSize;
    fields[52].integer = &R::lastMarketCenter;
    fields[54].integer = &R::mostRecentTradeSize;
    fields[57].integer = &R::mostRecentTradeMarketCenter;
    fields[59].integer = &R::extendedTradeSize;
    fields[61].integer = &R::extendedTradeMarketCenter;
    return fields;
}

constexpr std::array<CNumericField, kLastFieldPosition + 1> kNumericFields = NumericFields();

}  // namespace

CRawQuoteIQFeedUpdate::CRawQuoteIQFeedUpdate(const char* bytes, int& position, int count) {
    CIQFeedFieldReader reader(bytes, position, count);
    for (int fieldPosition = 0;; ++fieldPosition) {
        // The numbers, most of a line, are read here in the loop, plain ones in the same pass
        // that finds the field's end; the rest one by one.
        const CNumericField* numeric =
            fieldPosition <= kLastFieldPosition ? &kNumericFields[fieldPosition] : nullptr;
        double number = 0;
        int integer = 0;
        const bool plain = numeric && (numeric->number    ? reader.NextPlainDecimal(number)
                                       : numeric->integer ? reader.NextPlainInteger(integer)
                                                          : false);
        if (!plain && !reader.NextSpan()) {
            incomplete = true;
            return;
        }
        if (numeric) {
            const char* const text = reader.Span();
            const int length = std::min(reader.SpanLength(), kMaxFieldLength);
            if (numeric->number) {
                this->*numeric->number = (plain ? number : IQFeedNumber(text, length)) * numeric->scale;
                // The most recent trade of a message without one is the last trade.
                if (fieldPosition == kMostRecentTradePosition && mostRecentTrade == 0) mostRecentTrade = last;
            } else if (numeric->integer) {
                this->*numeric->integer = plain ? integer : IQFeedInteger(text, length);
            } else if (length > 0) {
                // An empty field leaves its member as it was made (0 or empty).
                StoreField(fieldPosition, text, length);
            }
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
    switch (position) {
        case 0:
            letter = SingleCharacter(text, length > 0 ? 1 : 0);
            break;
        case 1:
            symbol = IQFeedFieldText(text, length, kMaxFieldLength);
            break;
        case 2:
            last = IQFeedNumber(text, length);
            notFound = length == 9 && std::string_view(text, 9) == "Not Found";
            break;
        case 20:
            restrictedCode = SingleCharacter(text, length);
            break;
        case 24:
            lastDateText.Assign(text, length);
            lastDate = IQFeedCachedDateValue(text, length);
            break;
        case 46:
            financialStatus = SingleCharacter(text, length);
            break;
        case 47:
            settlementDate = static_cast<int>(IQFeedCachedDateValue(text, length));
            break;
        case 51:
            lastTime.Assign(text, length);
            break;
        case 55:
            mostRecentTradeTime.Assign(text, length);
            break;
        case 56:
            mostRecentTradeConditions.Assign(text, length);
            break;
        case 60:
            extendedTradeTime.Assign(text, length);
            break;
        case 62:
            messageContents.Assign(text, length);
            break;
        case 63:
            askTime.Assign(text, length);
            break;
        case 64:
            bidTime.Assign(text, length);
            break;
        case 65:
            extendedTradeDateText.Assign(text, length);
            extendedTradeDate = IQFeedCachedDateValue(text, length);
            break;
        case 66:
            mostRecentTradeDateText.Assign(text, length);
            mostRecentTradeDate = IQFeedCachedDateValue(text, length);
            break;
        case 67:
            dayCode.Assign(text, length);
            break;
        case 68:
            aggressor.Assign(text, length);
            break;
        default:
            break;
    }
}

void CRawQuoteIQFeedUpdate::SetContentFlags() {
    for (const char flag : messageContents.View()) {
        switch (flag) {
            case 'C':
                qualified = trade = hasVolume = true;
                break;
            case 'E':
                extended = trade = hasVolume = true;
                break;
            case 'O':
                other = trade = hasVolume = true;
                break;
            case 'b':
                hasBid = true;
                break;
            case 'a':
                hasAsk = true;
                break;
            case 'o':
                hasOpen = true;
                break;
            case 'h':
                hasHigh = true;
                break;
            case 'l':
                hasLow = true;
                break;
            case 'c':
                hasClose = true;
                break;
            case 's':
                hasSettle = true;
                break;
            case 'v':
                hasVolume = true;
                break;
            default:
                break;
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
        const int hour = Digits(timeText, 0, 2), minute = Digits(timeText, 3, 2),
                  second = Digits(timeText, 6, 2);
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
                return AddMicroseconds(lastDay + (hour * 3600 + minute * 60 + second) / 86400.0,
                                       microseconds);
        }
    }
    const CString time = WideText(timeText);
    return ParseTimestampText(WideText(dateText), &time, kSlashDateMicrosecondsLayout);
}

// Reading IQFeed fundamental messages from the receive buffer.

#include "engine/providers/iqfeed/iqfeed_fundamental_message.h"

#include <cstdlib>
#include <cwchar>

#include "engine/providers/iqfeed/iqfeed_field_reader.h"

CRawQuoteIQFeedFundamental::CRawQuoteIQFeedFundamental(const char* bytes, int& position, int count) {
    CIQFeedFieldReader reader(bytes, position, count);
    for (int fieldPosition = 0;; ++fieldPosition) {
        // A message is taken only once a byte follows its last separator.
        if (!reader.Next() || reader.AtEnd()) {
            incomplete = true;
            return;
        }
        StoreField(fieldPosition, reader.Text(), reader.Length());
        // Any line feed ends the message: a short or malformed line never swallows the next one.
        if (reader.EndsLine()) break;
    }
    position = reader.Position();
}

void CRawQuoteIQFeedFundamental::StoreField(int position, const char* text, int length) {
    constexpr int kTextLimit = CIQFeedFieldReader::kMaxFieldLength;
    auto number = [&] { return std::atof(text); };
    auto integer = [&] { return std::atoi(text); };
    auto date = [&] { return IQFeedDateValue(IQFeedFieldText(text, length, kTextLimit)); };
    switch (position) {
        case 1:
            symbol = IQFeedFieldText(text, length, kTextLimit);
            break;
        case 3:
            priceEarnings = number();
            break;
        case 4:
            averageVolume = number();
            break;
        case 5:
            high52Week = number();
            break;
        case 6:
            low52Week = number();
            break;
        case 7:
            calendarYearHigh = number();
            break;
        case 8:
            calendarYearLow = number();
            break;
        case 9:
            dividendYield = number();
            break;
        case 10:
            dividendAmount = number();
            break;
        case 11:
            dividendRate = number();
            break;
        case 12:
            dividendPayDate = date();
            break;
        case 13:
            exDividendDate = date();
            break;
        case 14:
            earningsPerShare = number();
            break;
        case 15:
            epsEstimateCurrentYear = number();
            break;
        case 16:
            fiveYearGrowthPercent = number();
            break;
        case 17:
            fiscalYearEnd = integer();
            break;
        case 18:
            companyName = IQFeedFieldText(text, length, kTextLimit);
            break;
        case 19:
            rootOptionSymbols = IQFeedFieldText(text, length, kTextLimit);
            break;
        case 20:
            institutionalPercent = number();
            break;
        case 21:
            beta = number();
            break;
        case 22:
            leapSymbols = IQFeedFieldText(text, length, kTextLimit);
            break;
        case 23:
            currentAssets = number();
            break;
        case 24:
            currentLiabilities = number();
            break;
        case 25:
            balanceSheetDate = date();
            break;
        case 26:
            longTermDebt = number();
            break;
        case 27:
            sharesOutstanding = number();
            break;
        case 28:
            ReadIQFeedSplit(IQFeedFieldText(text, length, kTextLimit), split1Ratio, split1Date);
            break;
        case 29:
            ReadIQFeedSplit(IQFeedFieldText(text, length, kTextLimit), split2Ratio, split2Date);
            break;
        case 32:
            sic = integer();
            break;
        case 33:
            historicVolatility = number();
            break;
        case 34:
            securityType = integer();
            break;
        case 35:
            listedMarket = integer();
            break;
        case 36:
            high52WeekDate = date();
            break;
        case 37:
            low52WeekDate = date();
            break;
        case 38:
            calendarYearHighDate = date();
            break;
        case 39:
            calendarYearLowDate = date();
            break;
        case 43:
            expirationDate = date();
            break;
        case 44:
            strike = number();
            break;
        default:
            break;
    }
}

void ReadIQFeedSplit(const CString& text, double& ratio, double& date) {
    ratio = 0;
    date = 0;
    const int length = text.GetLength();
    // "<ratio> MM/DD/YYYY": the date's slashes are the fifth and eighth characters from the end.
    if (length < 11 || text[length - 5] != L'/' || text[length - 8] != L'/') return;
    date = IQFeedDateValue(text.Mid(length - 10));
    ratio = std::wcstod(text.Left(length - 11).GetString(), nullptr);
}

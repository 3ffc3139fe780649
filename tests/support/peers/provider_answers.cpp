#include "tests/support/peers/provider_answers.h"

namespace jov::test {

std::string EodhdRealTimeCsv(const QuotePrices& prices) {
    std::string body = "code,timestamp,gmtoffset,open,high,low,close,volume,previousClose,change,change_p\n";
    for (const auto& [code, price] : prices)
        body += code + ",1700000000,0,189.5,191.25,188.75," + price + ",51234567,189,1.1,0.582\n";
    return body;
}

std::string FmpQuoteList(const QuotePrices& prices) {
    std::string body = "[";
    for (const auto& [symbol, price] : prices) {
        if (body.size() > 1) body += ",";
        body +=
            R"({"symbol":")" + symbol + R"(","name":"Apple Inc.","price":)" + price +
            R"(,"changesPercentage":0.58,"change":1.1,"dayLow":188.75,"dayHigh":191.25,"yearHigh":199.62,)"
            R"("yearLow":164.08,"marketCap":2950000000000,"priceAvg50":185.1,"priceAvg200":180.2,)"
            R"("exchange":"NASDAQ","volume":51234567,"avgVolume":50000000,"open":189.5,"previousClose":189,)"
            R"("eps":6.13,"pe":31.01,"earningsAnnouncement":"2024-01-25T21:30:00.000+0000",)"
            R"("sharesOutstanding":15550061000,"timestamp":1700000000})";
    }
    return body + "]";
}

}  // namespace jov::test

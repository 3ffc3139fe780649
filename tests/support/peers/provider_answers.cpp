#include "tests/support/peers/provider_answers.h"

#include <ctime>
#include <limits>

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

std::string EodhdIntradayCsv(const std::vector<EodhdMinuteBar>& bars, const std::string& target) {
    auto bound = [&](const std::string& name, long long otherwise) {
        const std::size_t at = target.find("&" + name + "=");
        return at == std::string::npos ? otherwise : std::stoll(target.substr(at + name.size() + 2));
    };
    const long long from = bound("from", std::numeric_limits<long long>::min());
    const long long to = bound("to", std::numeric_limits<long long>::max());
    std::string answer = "Timestamp,Gmtoffset,Datetime,Open,High,Low,Close,Volume\n";
    for (const EodhdMinuteBar& bar : bars) {
        if (bar.time < from || bar.time > to) continue;
        const std::time_t utc = static_cast<std::time_t>(bar.time);
        std::tm parts{};
        gmtime_r(&utc, &parts);
        char datetime[32];
        std::strftime(datetime, sizeof datetime, "%Y-%m-%d %H:%M:%S", &parts);
        answer += std::to_string(bar.time) + ",0,\"" + datetime + "\"," + bar.prices + "\n";
    }
    return answer;
}

}  // namespace jov::test

#pragma once
// A fake Yahoo query host that answers every chart path with the daily chart, for the symbol
// the path names, and the text a worksheet shows for one of its numbers.

#include <functional>
#include <sstream>
#include <string>

#include "tests/integration/daily_chart.h"
#include "tests/support/peers/fake_http_server.h"

namespace jov::test {

// `served`, when given, hears the symbol of every chart before it is answered.
inline void ServeDailyCharts(FakeHttpServer& server, const DailyChart& chart,
                             std::function<void(const std::string& symbol)> served = {}) {
    server.SetFallback([&chart, served = std::move(served)](const HttpRequestSeen& request) {
        const std::string prefix = "/v8/finance/chart/";
        const std::string path = request.Path();
        if (path.compare(0, prefix.size(), prefix) != 0) return HttpAnswer::Text(404, "");
        const std::string symbol = path.substr(prefix.size());
        if (served) served(symbol);
        return HttpAnswer::Text(200, chart.Json(symbol), {{"Content-Type", "application/json"}});
    });
}

// A number as jovsheet prints it (shortest exact text of up to 15 digits).
inline std::string SheetNumber(double value) {
    std::ostringstream out;
    out.precision(15);
    out << value;
    return out.str();
}

}  // namespace jov::test

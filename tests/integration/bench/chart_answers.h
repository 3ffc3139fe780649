#pragma once
// The fake Yahoo query host of the stored-history benchmarks: every chart path answered with the
// daily chart, under the symbol the path asks for; the server keeps no record of the requests.

#include <string>

#include "tests/integration/daily_chart.h"
#include "tests/support/peers/fake_http_server.h"

namespace jov::bench {

inline void AnswerDailyCharts(jov::test::FakeHttpServer& yahoo, const jov::test::DailyChart& chart) {
    yahoo.SetRecording(false);
    yahoo.SetFallback([&chart](const jov::test::HttpRequestSeen& request) {
        const std::string prefix = "/v8/finance/chart/";
        const std::string path = request.Path();
        if (path.compare(0, prefix.size(), prefix) != 0) return jov::test::HttpAnswer::Text(404, "");
        return jov::test::HttpAnswer::Text(200, chart.Json(path.substr(prefix.size())),
                                           {{"Content-Type", "application/json"}});
    });
}

}  // namespace jov::bench

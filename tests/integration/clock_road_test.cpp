// The engine's wall clock moved under a watched quote, as NTP or a user moves it: set back an
// hour, then a day ahead, then corrected. libfaketime in the engine alone moves its wall clock
// and leaves the monotonic clock real; the fake EODHD and jovsheet keep the real time. In every
// phase the fake sees the quote asked at its interval and the price cell moves, while the last
// update's stamp, a date shown, follows the engine's moved clock.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/settings/option_ids.h"
#include "platform/win/clock.h"
#include "tests/integration/com_engine_road_test.h"
#include "tests/integration/sheet_watch.h"
#include "tests/support/peers/fake_http_server.h"
#include "tests/support/peers/provider_answers.h"

namespace {

using jov::test::HttpAnswer;
using jov::test::HttpRequestSeen;
using jov::test::SheetWatch;
using std::chrono::milliseconds;
using std::chrono::seconds;
using SteadyClock = std::chrono::steady_clock;

constexpr int kPollSeconds = 3;
constexpr std::size_t kAsksPerPhase = 3;
// The first phase includes the engine's start; the sanitizers' programs run several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr seconds kStartLimit{120};
constexpr seconds kPhaseLimit{60};
#else
constexpr seconds kStartLimit{60};
constexpr seconds kPhaseLimit{30};
#endif
// A stamp belongs to a phase's clock when it lies this close to the real now moved by the phase.
constexpr double kStampToleranceDays = 10.0 / 1440;

struct ClockPhase {
    const char* offset;  // libfaketime's text: the engine's wall clock against the real one
    double days;         // the same offset in days
};
constexpr ClockPhase kPhases[] = {{"+0", 0}, {"-1h", -1.0 / 24}, {"+1d", 1}, {"+0", 0}};

// A fake EODHD whose every real-time answer for AAPL.US is one dollar above the one before; it
// keeps the (real) time of each of those requests. Every other path is not found.
class MovingQuoteProvider {
  public:
    struct Ask {
        SteadyClock::time_point at;
        int price = 0;
    };

    MovingQuoteProvider() {
        server_.SetFallback([this](const HttpRequestSeen& request) { return Answer(request); });
    }
    std::string BaseUrl() const { return server_.BaseUrl(); }
    std::vector<Ask> Asks() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return asks_;
    }

  private:
    HttpAnswer Answer(const HttpRequestSeen& request) {
        if (request.Path() != "/api/real-time/AAPL.US") return HttpAnswer::Text(404, "");
        std::lock_guard<std::mutex> lock(mutex_);
        const int price = 101 + static_cast<int>(asks_.size());
        asks_.push_back({SteadyClock::now(), price});
        return HttpAnswer::Text(200, jov::test::EodhdRealTimeCsv({{"AAPL.US", std::to_string(price)}}));
    }

    jov::test::FakeHttpServer server_;
    mutable std::mutex mutex_;
    std::vector<Ask> asks_;
};

class ClockRoadTest : public jov::test::ComEngineRoadTest {
  protected:
    void StartMovableEngine() {
        const std::string preload = JOV_FAKETIME_PRELOAD;
        ASSERT_TRUE(std::filesystem::exists(preload.substr(preload.rfind(':') + 1)))
            << "libfaketime is missing (tools/install-deps installs it): " << preload;
        const std::filesystem::path clockFile = jov::test::TestHome() / "faketime";
        clockFile_ = clockFile;
        MoveEngineClock("+0");
        engineEnvironment_ = {{"LD_PRELOAD", JOV_FAKETIME_PRELOAD},
                              {"FAKETIME_TIMESTAMP_FILE", clockFile.string()},
                              {"FAKETIME_DONT_FAKE_MONOTONIC", "1"},
                              {"FAKETIME_CACHE_DURATION", "1"},
                              {"JOV_TEST_POLL_SECONDS", std::to_string(kPollSeconds)}};
        StartEngine(JOV_ENGINE_PROGRAM, [&](CGlobalOptions& options) {
            // A market day on the engine's clock in every phase: its market time is the time
            // server's (Wednesday 15:00 New York), moved as the engine's clock moves.
            ASSERT_TRUE(jov::test::UseMarketHoursClock());
            options.SetStringOption(jov::options::ids::kEodhdApiHost, Wide(provider_.BaseUrl() + "/"));
            options.SetStringOption(260, L"eodhd-clock-key");
            options.SetLongOption(250, 1);  // EODHD quotes
        });
    }
    // libfaketime reads the file again at most a second later; it is replaced whole, never seen
    // half written.
    void MoveEngineClock(const std::string& offset) const {
        const std::filesystem::path next = clockFile_.string() + ".next";
        std::ofstream(next) << offset << "\n";
        std::filesystem::rename(next, clockFile_);
    }
    // Reads the watch until the condition holds or the time is up.
    static bool ReadUntil(SheetWatch& watch, const std::function<bool()>& condition, seconds limit) {
        const auto deadline = SteadyClock::now() + limit;
        while (!condition()) {
            if (SteadyClock::now() >= deadline) return false;
            watch.Read(milliseconds(200));
        }
        return true;
    }
    static bool StampOnClock(const std::string& text, double offsetDays) {
        char* end = nullptr;
        const double stamp = std::strtod(text.c_str(), &end);
        if (text.empty() || *end != '\0') return false;
        return std::fabs(stamp - (jov::Clock::OleNow() + offsetDays)) < kStampToleranceDays;
    }
    std::string Story(SheetWatch& watch) {
        std::string asks;
        const auto start = provider_.Asks().empty() ? SteadyClock::now() : provider_.Asks().front().at;
        for (const auto& ask : provider_.Asks())
            asks += std::to_string(std::chrono::duration_cast<milliseconds>(ask.at - start).count()) +
                    " ms: " + std::to_string(ask.price) + "\n";
        return "asks:\n" + asks + WatchDiagnosis(watch.Process());
    }

    MovingQuoteProvider provider_;
    std::filesystem::path clockFile_;
};

TEST_F(ClockRoadTest, AWatchedQuoteIsPolledAtItsIntervalWhileTheWallClockMovesBackAndAhead) {
    StartMovableEngine();
    SheetWatch watch(JOVSHEET_PROGRAM,
                     {"=jovPrice(\"AAPL\",\"EODHD\")", "=jovLastUpdate(\"AAPL\",\"EODHD\")"},
                     SheetWatch::Input::CommandLine);
    bool first = true;
    for (const ClockPhase& phase : kPhases) {
        SCOPED_TRACE(std::string("engine clock ") + phase.offset);
        MoveEngineClock(phase.offset);
        // An answer stamped on the moved clock shows: the engine asked after its clock moved.
        ASSERT_TRUE(ReadUntil(
            watch, [&] { return StampOnClock(watch.Cell("A2"), phase.days); },
            first ? kStartLimit : kPhaseLimit))
            << Story(watch);
        first = false;
        const std::size_t from = provider_.Asks().size();
        ASSERT_TRUE(ReadUntil(
            watch, [&] { return provider_.Asks().size() >= from + kAsksPerPhase; }, kPhaseLimit))
            << Story(watch);
        const std::vector<MovingQuoteProvider::Ask> asks = provider_.Asks();
        // At its interval: never asked in a burst, whatever the wall clock did.
        for (std::size_t i = from; i < from + kAsksPerPhase; ++i)
            EXPECT_GE(asks[i].at - asks[i - 1].at, seconds(kPollSeconds) / 3) << Story(watch);
        // The cell moves: it shows a price answered in this phase.
        const int phasePrice = asks[from].price;
        EXPECT_TRUE(ReadUntil(
            watch, [&] { return std::atoi(watch.Cell("A1").c_str()) >= phasePrice; }, kPhaseLimit))
            << Story(watch);
    }
    EndWatch(watch.Process());
}

}  // namespace

// The traits registry: a source keeps traits that set any one of its needs, and loses them when
// its provider registers an empty set.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/historic/source_traits/historic_source_traits.h"

namespace {

constexpr std::int32_t kSource = 4711;

TEST(HistoricSourceTraitsTest, TraitsThatSetAnyOneNeedAreKeptAndAnEmptySetRemovesThem) {
    const struct {
        const char* need;
        std::function<void(CHistoricSourceTraits&)> set;
        std::function<bool(const CHistoricSourceTraits&)> isSet;
    } cases[] = {
        {"historicalsClosed", [](auto& t) { t.historicalsClosed = [] {}; },
         [](const auto& t) { return static_cast<bool>(t.historicalsClosed); }},
        {"startupWait", [](auto& t) { t.startupWait = [] { return CString(); }; },
         [](const auto& t) { return static_cast<bool>(t.startupWait); }},
        {"limitWait", [](auto& t) { t.limitWait = [] { return CString(); }; },
         [](const auto& t) { return static_cast<bool>(t.limitWait); }},
        {"inFlightLimit", [](auto& t) { t.inFlightLimit = [] { return 1; }; },
         [](const auto& t) { return static_cast<bool>(t.inFlightLimit); }},
        {"planInFlightLimit", [](auto& t) { t.planInFlightLimit = [] { return 1; }; },
         [](const auto& t) { return static_cast<bool>(t.planInFlightLimit); }},
        {"accessUsable", [](auto& t) { t.accessUsable = [] { return true; }; },
         [](const auto& t) { return static_cast<bool>(t.accessUsable); }},
        {"listedDates",
         [](auto& t) { t.listedDates = [](const CString&) { return CVDBRecHistSymbol::NorgateDates{}; }; },
         [](const auto& t) { return static_cast<bool>(t.listedDates); }},
        {"storeProviderExtras", [](auto& t) { t.storeProviderExtras = [](const auto&, auto&) {}; },
         [](const auto& t) { return static_cast<bool>(t.storeProviderExtras); }},
    };
    for (const auto& c : cases) {
        CHistoricSourceTraits traits;
        c.set(traits);
        RegisterHistoricSourceTraits(kSource, traits);
        EXPECT_TRUE(c.isSet(*HistoricSourceTraitsOf(kSource))) << c.need;
        RegisterHistoricSourceTraits(kSource, {});
        EXPECT_FALSE(c.isSet(*HistoricSourceTraitsOf(kSource))) << c.need;
    }
    EXPECT_FALSE(HistoricSourceTraitsOf(kSource + 1)->accessUsable) << "a source nobody registered has none";
}

}  // namespace

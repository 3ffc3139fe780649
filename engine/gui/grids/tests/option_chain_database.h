#pragma once
// An underlying's option chain stored in a broker's option database as the brokers' updater
// stores one: three expiries of twenty strikes, with a call and a put at every strike.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <vector>

#include "engine/brokers/option_chains.h"
#include "engine/fundamentals/eodhd_database_tables.h"
#include "engine/fundamentals/rec_eodhd_option_date.h"
#include "engine/fundamentals/rec_eodhd_options.h"

namespace jov::grids::test {

// Three expiries of twenty strikes each; 45000 is 15 March 2023.
inline const char* const kExpiries[] = {"2023-03-15", "2023-04-21", "2023-05-19"};
inline constexpr std::int32_t kFirstExpiry = 45000;
inline constexpr std::int32_t kStrikesPerExpiry = 20;

// The strikes of an expiry, stored in this scrambled order so that only the query orders them.
inline std::vector<double> ScrambledStrikes(double lowest) {
    std::vector<double> strikes;
    for (std::int32_t n = 0; n < kStrikesPerExpiry; ++n) strikes.push_back(lowest + 5.0 * ((n * 7) % 20));
    return strikes;
}

inline CString ContractName(const char* type, const char* expiry, double strike) {
    char name[64];
    std::snprintf(name, sizeof name, "%s %s %.2f", type, expiry, strike);
    return CString(name);
}

// A broker's chain stored as its updater stores one: each expiry's statistics on its OptionDate
// row, each contract on its side of the strike's OptionSymbols row. Expiries are stored newest
// first.
inline void StoreBrokerChain(CEODHDDatabaseTables& tables, const CString& symbol, double lowestStrike) {
    for (auto expiry = std::rbegin(kExpiries); expiry != std::rend(kExpiries); ++expiry) {
        COptionSymbolDate date{CString(*expiry)};
        date.contractCount = 2 * kStrikesPerExpiry;
        date.putVolume = 1200;
        date.callVolume = 3400;
        bool found = false;
        auto dateRecord =
            LoadEODHDOptionDateRecord(tables.Table(L"OptionDate"), symbol, date.expiryDay, found);
        ASSERT_NE(dateRecord, nullptr);
        dateRecord->LockTable();
        ASSERT_TRUE(dateRecord->UpdateFromOptionDate(date, !found));
        dateRecord->UnlockTable();
        for (const double strike : ScrambledStrikes(lowestStrike)) {
            for (const bool put : {false, true}) {
                COptionSideValues side;
                side.contractName = ContractName(put ? "P" : "C", *expiry, strike);
                side.inTheMoney = put ? L"FALSE" : L"TRUE";
                side.daysBeforeExpiry = date.expiryDay - kFirstExpiry;
                side.bid = strike / 10;
                side.ask = strike / 10 + 1;
                auto record = LoadEODHDOptionSymbolRecord(tables.Table(L"OptionSymbols"), symbol,
                                                          date.expiryDay, strike, found);
                ASSERT_NE(record, nullptr);
                ASSERT_TRUE(record->UpdateSideFromBroker(side, put, date.expiryDay, strike, !found));
            }
        }
    }
}

}  // namespace jov::grids::test

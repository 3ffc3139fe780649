// The start-up step that readies the providers' catalogues once the settings are loaded.

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>

#include "engine/app/provider_catalogues.h"
#include "engine/fundamentals/eodhd_tables.h"
#include "engine/providers/eodhd/eodhd_request_catalog.h"
#include "engine/settings/global_options.h"

namespace {

bool KindHasTable(std::int32_t kind, const wchar_t* name) {
    const auto tables = EODHDTablesOfKind(kind);
    return std::any_of(tables.begin(), tables.end(), [name](const CEODHDTableSetMember& member) {
        return std::wcscmp(member.name, name) == 0;
    });
}

constexpr std::uint32_t kMauritius = 10091;  // "SEM"
constexpr std::uint32_t kUganda = 10092;     // "USE"

TEST(ProviderCatalogues, StartUpRegistersTheFMPTablesAndTakesTheStoredExchangeSwitches) {
    // Something reached the catalogue before the settings were loaded: every exchange is off.
    SetGlobalOptions(nullptr);
    ASSERT_EQ(GetEODHDRequestCatalog().FindExchange(L"SEM")->m_nEnabled, 0);
    const struct {
        std::int32_t kind;
        const wchar_t* table;  // one of FMP's own tables in the kind's set
    } sets[] = {{5, L"FMPSymbols"}, {6, L"Estimates"}, {7, L"Estimates"}};
    for (const auto& set : sets) ASSERT_FALSE(KindHasTable(set.kind, set.table)) << set.kind;

    CGlobalOptions options;
    options.Initialize();
    options.SetLongOption(kMauritius, 1);
    options.SetLongOption(kUganda, 2);  // only exactly 1 turns an exchange on
    SetGlobalOptions(&options);

    PrepareProviderCatalogues();
    EXPECT_EQ(GetEODHDRequestCatalog().FindExchange(L"SEM")->m_nEnabled, 1);
    EXPECT_EQ(GetEODHDRequestCatalog().FindExchange(L"USE")->m_nEnabled, 0);
    for (const auto& set : sets) EXPECT_TRUE(KindHasTable(set.kind, set.table)) << set.kind;
    SetGlobalOptions(nullptr);
}

}  // namespace

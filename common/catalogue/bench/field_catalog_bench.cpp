// Building a catalogue and looking fields up by id and by lower-case name.

#include <benchmark/benchmark.h>

#include <memory>

#include "common/catalogue/field_catalog.h"

namespace {

void BM_BuildCatalogue(benchmark::State& state) {
    for (auto _ : state) {
        auto catalog = std::make_unique<CFieldCatalog>();
        benchmark::DoNotOptimize(catalog.get());
    }
}
BENCHMARK(BM_BuildCatalogue)->Unit(benchmark::kMicrosecond);

// Ids a request carries: plain entries of several blocks and family members.
constexpr LONG kIds[] = {100, 10000, 40003, 70400, 200020, 6061, 10054, 400012, 80025, 1043, 90134, 30160};

void BM_LookupById(benchmark::State& state) {
    CFieldCatalog catalog;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(catalog.GetFieldDef(kIds[i]));
        i = (i + 1) % std::size(kIds);
    }
}
BENCHMARK(BM_LookupById);

void BM_LookupPlainId(benchmark::State& state) {
    CFieldCatalog catalog;
    for (auto _ : state) benchmark::DoNotOptimize(catalog.GetFieldDef(70400));
}
BENCHMARK(BM_LookupPlainId);

void BM_LookupFamilyId(benchmark::State& state) {
    CFieldCatalog catalog;
    for (auto _ : state) benchmark::DoNotOptimize(catalog.GetFieldDef(40003));
}
BENCHMARK(BM_LookupFamilyId);

// Names as a caller has them after lower-casing, with the plain names filed as the add-in does.
constexpr const wchar_t* kNames[] = {L"jovprice2",
                                     L"jovhclose",
                                     L"jovxhrsi",
                                     L"jovhbsqtotalassets",
                                     L"jovhkeymetricsyenterprisevalueoverebitda",
                                     L"jovxiavegain",
                                     L"jovrhdrawdownfromhighest",
                                     L"jovpaccountcash"};

void BM_LookupByName(benchmark::State& state) {
    CFieldCatalog catalog;
    catalog.AddPlainEntryNames();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(catalog.LookupName(kNames[i]));
        i = (i + 1) % std::size(kNames);
    }
}
BENCHMARK(BM_LookupByName);

}  // namespace

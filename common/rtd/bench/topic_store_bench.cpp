// The topic store on Excel's calling thread: ConnectData must return at once, and RefreshData
// costs what the changed topics cost.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/rtd/rtd_topic_store.h"
#include "common/rtd/tests/rtd_test_support.h"
#include "common/settings/global_options_lite.h"

namespace {

// Sets up a topic store with its four workers for one benchmark run. The store is given the
// addresses of options and context, so both are declared before it: members are destroyed in
// reverse order, and the store goes first.
struct Store {
    Store() {
        options.Initialize();
        store = std::make_unique<CRTDTopicStore>(&context, &options);
        store->SetWorkers(std::make_unique<CRTDDataThreadDay>(&options),
                          std::make_unique<CRTDDataThreadHistoric>(&options),
                          std::make_unique<CRTDDataThreadOther>(&options),
                          std::make_unique<CRTDDataThreadHistoricIntraDay>(&options));
    }
    CGlobalOptionsLite options;
    CRTDClientContext context;
    std::unique_ptr<CRTDTopicStore> store;
};

void BM_ConnectAndDisconnectTopic(benchmark::State& state) {
    Store s;
    // Built once outside the timed loop, so that the cost of making the array is not measured.
    SAFEARRAY* strings = jov::rtdtest::TopicStrings({L"100", L"IBM", L"TRADIER"});
    int id = 0;
    for (auto _ : state) {
        VARIANT value;
        VariantInit(&value);
        VARIANT_BOOL getNew = VARIANT_FALSE;
        // Each pass takes a new id and disconnects it at once, so connected topics do not pile up
        // as the iterations grow.
        s.store->ConnectTopic(++id, strings, &getNew, &value);
        s.store->DisconnectTopic(id);
    }
    SafeArrayDestroy(strings);
}
BENCHMARK(BM_ConnectAndDisconnectTopic);

// A daily close's topic as Excel and jovsheet send it: nine texts in an array of VARIANTs.
void BM_ConnectAndDisconnectDailyCloseTopic(benchmark::State& state) {
    Store s;
    const wchar_t* texts[] = {L"10000", L"IBM", L"YAHOO", L"45810", L"0", L"0", L"0", L"0", L"0"};
    SAFEARRAY* strings = SafeArrayCreateVector(VT_VARIANT, 0, 9);
    for (LONG i = 0; i < 9; ++i) {
        VARIANT text;
        VariantInit(&text);
        text.vt = VT_BSTR;
        text.bstrVal = SysAllocString(texts[i]);
        // SafeArrayPutElement stores a copy of the VARIANT with its string, so the local one still
        // has to be cleared.
        SafeArrayPutElement(strings, &i, &text);
        VariantClear(&text);
    }
    int id = 0;
    for (auto _ : state) {
        VARIANT value;
        VariantInit(&value);
        VARIANT_BOOL getNew = VARIANT_FALSE;
        s.store->ConnectTopic(++id, strings, &getNew, &value);
        s.store->DisconnectTopic(id);
    }
    SafeArrayDestroy(strings);
}
BENCHMARK(BM_ConnectAndDisconnectDailyCloseTopic);

// Connects all topics before the timing starts, then measures the collection of changes alone,
// with 1000 and with 10000 topics.
void BM_FullRefresh(benchmark::State& state) {
    Store s;
    const int topics = static_cast<int>(state.range(0));
    for (int id = 1; id <= topics; ++id) {
        SAFEARRAY* strings =
            jov::rtdtest::TopicStrings({L"100", L"S" + std::to_wstring(id % 500), L"TRADIER"});
        VARIANT value;
        VariantInit(&value);
        VARIANT_BOOL getNew = VARIANT_FALSE;
        s.store->ConnectTopic(id, strings, &getNew, &value);
        SafeArrayDestroy(strings);
    }
    for (auto _ : state) {
        // The states of the store and of its four change sets are set by hand before each
        // collection, so that every iteration begins with the same ones.
        s.store->SetRefreshState(1);
        for (int i = 0; i < 4; ++i) s.store->ChangeSet(i)->RefreshState().store(2);
        s.store->RefreshState().store(2);
        int count = 0;
        SAFEARRAY* array = nullptr;
        s.store->CollectChanges(&count, &array);
        SafeArrayDestroy(array);
    }
    // Counts topics rather than passes, so the rates of the two sizes compare directly: equal
    // rates mean that the cost grows in step with the number of topics.
    state.SetItemsProcessed(state.iterations() * topics);
}
BENCHMARK(BM_FullRefresh)->Arg(1000)->Arg(10000);

}  // namespace

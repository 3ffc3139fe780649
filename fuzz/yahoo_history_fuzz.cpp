// Yahoo's chart answer as the history download reads it: the meta block, the timestamps and the
// price, volume and adjusted-close series of every result, as daily, weekly or monthly bars
// (zero-volume days skipped or kept). The first byte picks the period and the zero-volume rule.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/model/bars/historic_bar_set.h"
#include "engine/providers/yahoo/yahoo_historic_simple.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const int choice = input.Choose(6);
    const int kind = choice % 3 + 1;
    CYahooHistoricSimple client;
    client.barSet = std::make_unique<CHistoricBarSet>();
    client.barSet->symbol = L"IBM";
    client.barSet->Kind = kind;
    client.barSet->sourceId = 1001;
    client.skipZeroVolume = choice >= 3;
    jov::fuzz::DeliverAnswer(client, input);
    client.ReadChartAnswer(kind);
    return 0;
}

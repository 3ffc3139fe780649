// ProfitScore's stream answer as its client reads it: the tab streams of its metadata, then the
// stream list with each stream's metadata and points, as daily, weekly or monthly bars. The
// first byte picks the period.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/model/bars/historic_bar_set.h"
#include "engine/providers/profitscore/profitscore_stream_client.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const int periodKind = input.Choose(3) + 1;
    CMedTechAnalytics client;
    client.barSet = std::make_unique<CHistoricBarSet>();
    client.barSet->symbol = L"IBM";
    client.barSet->Kind = periodKind;
    client.barSet->sourceId = CMedTechAnalytics::kSourceId;
    jov::fuzz::DeliverAnswer(client, input);
    client.ProcessStreamResponse(periodKind);
    return 0;
}

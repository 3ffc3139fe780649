#include "engine/historic/thread/historic_pass_gate.h"

#include <utility>

#include "engine/core/per_source_registry.h"

namespace {

CPerSourceRegistry<HistoricPassGateFactory>& Registry() {
    static CPerSourceRegistry<HistoricPassGateFactory> registry;
    return registry;
}

}  // namespace

void RegisterHistoricPassGate(std::int32_t sourceId, HistoricPassGateFactory factory) {
    Registry().Set(sourceId, std::move(factory));
}

std::unique_ptr<CHistoricPassGate> MakeHistoricPassGate(std::int32_t sourceId) {
    const HistoricPassGateFactory factory = Registry().Get(sourceId);
    return factory ? factory() : nullptr;
}

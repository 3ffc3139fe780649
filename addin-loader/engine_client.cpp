#include "addin-loader/engine_client.h"

namespace {
EngineClientFactory& Factory() {
    static EngineClientFactory factory;
    return factory;
}
}  // namespace

void SetEngineClientFactory(EngineClientFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<CAddinEngineClient> MakeEngineClient() { return Factory() ? Factory()() : nullptr; }

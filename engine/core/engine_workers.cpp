#include "engine/core/engine_workers.h"

#include <array>

namespace {

std::array<std::atomic<CRuntimeClass*>, kEngineWorkerKindCount> gWorkerClasses{};
std::atomic<IRequestAnswerer*> gPortfolioAnswerer{nullptr};

}  // namespace

void RegisterEngineWorkerClass(EngineWorkerKind kind, CRuntimeClass* threadClass) {
    gWorkerClasses[static_cast<size_t>(kind)].store(threadClass);
}

CRuntimeClass* GetEngineWorkerClass(EngineWorkerKind kind) {
    return gWorkerClasses[static_cast<size_t>(kind)].load();
}

void RegisterPortfolioAnswerer(IRequestAnswerer* answerer) { gPortfolioAnswerer.store(answerer); }

IRequestAnswerer* GetPortfolioAnswerer() { return gPortfolioAnswerer.load(); }

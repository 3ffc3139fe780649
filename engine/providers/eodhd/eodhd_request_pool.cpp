#include "engine/providers/eodhd/eodhd_request_pool.h"

bool CEODHDRequestPool::BeginCycle() {
    Settings now{CEODHDHistoricSimple::ConfiguredApiToken(), CEODHDHistoricSimple::ConfiguredApiHost(),
                 jov::net::GetNetSettings()};
    if (settingsRead_ && now == settings_) return false;
    const bool changed = settingsRead_;
    settings_ = std::move(now);
    settingsRead_ = true;
    ++generation_;
    kept_.clear();
    return changed;
}

std::unique_ptr<CEODHDHistoricSimple> CEODHDRequestPool::Take() {
    if (kept_.empty()) {
        auto request = std::make_unique<CPooledRequest>(generation_);
        request->Open();
        return request;
    }
    std::unique_ptr<CPooledRequest> request = std::move(kept_.back());
    kept_.pop_back();
    // What one batch set or read is not the next one's.
    request->symbol.Empty();
    request->extraSymbols.Empty();
    request->lastPath.Empty();
    request->rateLimit = CEODHDRateLimit();
    request->m_headerLines.clear();
    request->notifyWindow = nullptr;
    return request;
}

void CEODHDRequestPool::Keep(std::unique_ptr<CjovCurlSingle> request) {
    auto* pooled = dynamic_cast<CPooledRequest*>(request.get());
    if (!pooled || pooled->generation != generation_ || !pooled->EasyHandle() ||
        (pooled->m_nState != CjovCurlSingle::kStateComplete &&
         pooled->m_nState != CjovCurlSingle::kStateIdle))
        return;
    request.release();
    kept_.emplace_back(pooled);
}

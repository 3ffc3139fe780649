#include "engine/providers/findynamics/findynamics_quote_set.h"

#include <atomic>

#include "common/client/request_array.h"
#include "common/settings/source_ids.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/quotes/quote_stream.h"
#include "platform/win/single_lock.h"

namespace {

std::atomic<FinDynamicsSymbolFactory> gSymbolFactory{nullptr};

CDayQuote* MakeFinDynamicsSet(int, CDayQuoteThread* owner, HWND notifyWindow) {
    return new CDayQuoteFinDynamics(owner, notifyWindow);
}

}  // namespace

void RegisterFinDynamicsSymbolClass(FinDynamicsSymbolFactory factory) { gSymbolFactory.store(factory); }

void RegisterFinDynamicsQuoteSet() { RegisterQuoteSetClass(kFinDynamicsSourceId, &MakeFinDynamicsSet); }

CDayQuoteFinDynamics::CDayQuoteFinDynamics(CDayQuoteThread* owner, HWND notifyWindow)
    : CDayQuote(kFinDynamicsSourceId, owner, notifyWindow) {}

CDayQuoteFinDynamics::~CDayQuoteFinDynamics() {
    CSingleLock guard(&GetLock(), TRUE);
    symbolObjects_.clear();
}

IFinDynamicsSymbol* CDayQuoteFinDynamics::FindSymbol(const CString& symbol) const {
    auto found = symbolObjects_.find(symbol.str());
    return found == symbolObjects_.end() ? nullptr : found->second.get();
}

int CDayQuoteFinDynamics::GetSymbolObjectCount() const {
    CSingleLock guard(&GetLock(), TRUE);
    return static_cast<int>(symbolObjects_.size());
}

void CDayQuoteFinDynamics::AnswerRequest(CRequestArray& request) {
    CSingleLock guard(&GetLock(), TRUE);
    const CString symbol = request.GetSymbol();
    IFinDynamicsSymbol* object = FindSymbol(symbol);
    if (!object) {
        if (int refusal = GetInvalidSymbolCharacters(symbol, kFinDynamicsSourceId);
            refusal != kSymbolAccepted) {
            request.SetStatus(static_cast<short>(refusal));
            return;
        }
        FinDynamicsSymbolFactory factory = gSymbolFactory.load();
        if (!factory) return;
        std::unique_ptr<IFinDynamicsSymbol> made = factory(symbol);
        if (!made) return;
        made->symbol = symbol;
        object = made.get();
        symbolObjects_[symbol.str()] = std::move(made);
    }
    if (request.GetFieldId(1) == kFieldDelete) return;
    if (!object->AnswerRows(request)) return;
    auto* stream = dynamic_cast<IFinDynamicsStream*>(GetStream());
    if (!stream) return;
    if (!stream->GetCurrentSymbol()) {
        object->inFetch = true;
        stream->StartSymbol(object);
    } else if (!object->queued && !stream->IsWaiting(symbol)) {
        stream->AddWaiting(symbol, object);
    }
    object->streamThreadId = GetStreamThreadId();
}

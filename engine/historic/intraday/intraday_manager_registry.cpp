#include "engine/historic/intraday/intraday_manager_registry.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "engine/historic/intraday/intraday_manager.h"

namespace {

using Key = std::pair<std::int32_t, std::wstring>;

Key KeyOf(std::int32_t source, const CString& symbol) {
    CString upper = symbol;
    upper.Trim(L" \t\r\n");
    upper.MakeUpper();
    return {source, std::wstring(upper.GetString())};
}

// Forwards a quote's ticks and fetched days to the symbol's manager while it exists.
class CIntradayHistoryHandle : public IQuoteIntradayHistory {
  public:
    CIntradayHistoryHandle(std::int32_t source, const CString& symbol) : source_(source), symbol_(symbol) {}
    void AddTick(double time, double price, long size, double cumulativeVolume) override {
        CIntradayManagerRegistry::WithManager(source_, symbol_, [&](CIntradayManager& manager) {
            manager.FeedTick(time, price, size, cumulativeVolume);
        });
    }
    void AddDay(std::unique_ptr<IIntradayDayBlock> block) override {
        CIntradayManagerRegistry::WithManager(
            source_, symbol_, [&](CIntradayManager& manager) { manager.AddDay(std::move(block)); });
    }

  private:
    std::int32_t source_;
    CString symbol_;
};

struct Registry {
    std::recursive_mutex lock;
    std::map<Key, CIntradayManager*> managers;
    std::map<Key, std::unique_ptr<CIntradayHistoryHandle>> handles;
};

Registry& TheRegistry() {
    // Never destroyed: quotes may hold handles until the process ends.
    static Registry* registry = new Registry;
    return *registry;
}

}  // namespace

void CIntradayManagerRegistry::Add(CIntradayManager& manager) {
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    r.managers[KeyOf(manager.HistoricSourceId(), manager.Symbol())] = &manager;
}

void CIntradayManagerRegistry::Remove(CIntradayManager& manager) {
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    auto found = r.managers.find(KeyOf(manager.HistoricSourceId(), manager.Symbol()));
    if (found != r.managers.end() && found->second == &manager) r.managers.erase(found);
}

IQuoteIntradayHistory* CIntradayManagerRegistry::HandleFor(std::int32_t historicSourceId,
                                                           const CString& symbol) {
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    const Key key = KeyOf(historicSourceId, symbol);
    if (!r.managers.count(key)) return nullptr;
    std::unique_ptr<CIntradayHistoryHandle>& handle = r.handles[key];
    if (!handle) handle = std::make_unique<CIntradayHistoryHandle>(historicSourceId, symbol);
    return handle.get();
}

bool CIntradayManagerRegistry::WithManager(std::int32_t historicSourceId, const CString& symbol,
                                           const std::function<void(CIntradayManager&)>& use) {
    Registry& r = TheRegistry();
    std::lock_guard<std::recursive_mutex> guard(r.lock);
    auto found = r.managers.find(KeyOf(historicSourceId, symbol));
    if (found == r.managers.end()) return false;
    use(*found->second);
    return true;
}

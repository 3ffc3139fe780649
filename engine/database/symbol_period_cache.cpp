#include "engine/database/symbol_period_cache.h"

#include "engine/database/period_code.h"

namespace {
std::mutex gFactoryLock;
CSymbolPeriodCache::IntradayFactory gIntradayFactory;
}  // namespace

void CSymbolPeriodCache::SetIntradayFactory(IntradayFactory factory) {
    std::lock_guard lock(gFactoryLock);
    gIntradayFactory = std::move(factory);
}

void CSymbolPeriodCache::SetIntradayChangeListener(std::function<void(const CString&)> listener) {
    std::lock_guard lock(mutex_);
    intradayChanged_ = std::move(listener);
}

void CSymbolPeriodCache::NotifyIntradayChanged(const CString& symbol) const {
    std::function<void(const CString&)> listener;
    {
        std::lock_guard lock(mutex_);
        listener = intradayChanged_;
    }
    if (listener) listener(symbol);
}

CSymbolPeriodCache::Map* CSymbolPeriodCache::MapOf(wchar_t letter) {
    return const_cast<Map*>(static_cast<const CSymbolPeriodCache*>(this)->MapOf(letter));
}

const CSymbolPeriodCache::Map* CSymbolPeriodCache::MapOf(wchar_t letter) const {
    if (letter == L'D' || letter == L'B' || letter == L'C' || letter == L'E' || letter == L'F' ||
        IsDailyAlias(letter))
        return &daily_;
    if (letter == L'W') return &weekly_;
    if (letter == L'M') return &monthly_;
    if (letter == L'I') return &intraday_;
    return nullptr;
}

CDateIndex* CSymbolPeriodCache::GetOrCreate(wchar_t letter, std::int32_t number, const CString& symbol,
                                            std::int32_t source) {
    std::lock_guard lock(mutex_);
    Map* map = MapOf(letter);
    if (!map) return nullptr;
    auto found = map->find(number);
    if (found != map->end()) return found->second.get();
    std::unique_ptr<CDateIndex> made;
    if (map == &intraday_) {
        std::lock_guard factoryLock(gFactoryLock);
        if (!gIntradayFactory) return nullptr;
        made = gIntradayFactory(number, symbol, source, this);
        if (!made) return nullptr;
    } else {
        made = std::make_unique<CDateIndex>(number, symbol, source, this);
    }
    return ((*map)[number] = std::move(made)).get();
}

CDateIndex* CSymbolPeriodCache::Find(wchar_t letter, std::int32_t number) const {
    std::lock_guard lock(mutex_);
    const Map* map = MapOf(letter);
    if (!map) return nullptr;
    const auto found = map->find(number);
    return found == map->end() ? nullptr : found->second.get();
}

CDateIndex* CSymbolPeriodCache::FindByPeriodCode(std::int32_t code) const {
    const PeriodCodeParts parts = SplitPeriodCode(code);
    return Find(parts.letter, parts.number);
}

void CSymbolPeriodCache::FreeLetter(wchar_t letter) {
    std::lock_guard lock(mutex_);
    if (Map* map = MapOf(letter)) map->clear();
}

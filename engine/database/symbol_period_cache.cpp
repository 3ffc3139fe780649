#include "engine/database/symbol_period_cache.h"

#include "engine/database/period_code.h"

CSymbolPeriodCache::Map* CSymbolPeriodCache::MapOf(wchar_t letter) {
    return const_cast<Map*>(static_cast<const CSymbolPeriodCache*>(this)->MapOf(letter));
}

const CSymbolPeriodCache::Map* CSymbolPeriodCache::MapOf(wchar_t letter) const {
    if (letter == L'D' || letter == L'B' || letter == L'C' || letter == L'E' || letter == L'F' ||
        IsDailyAlias(letter))
        return &daily_;
    if (letter == L'W') return &weekly_;
    if (letter == L'M') return &monthly_;
    return nullptr;
}

CDateIndex* CSymbolPeriodCache::GetOrCreate(wchar_t letter, std::int32_t number, const CString& symbol,
                                            std::int32_t source) {
    std::lock_guard lock(mutex_);
    Map* map = MapOf(letter);
    if (!map) return nullptr;
    std::unique_ptr<CDateIndex>& slot = (*map)[number];
    if (!slot) slot = std::make_unique<CDateIndex>(number, symbol, source, this);
    return slot.get();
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

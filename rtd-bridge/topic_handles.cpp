#include "rtd-bridge/topic_handles.h"

#include <cmath>

#include "common/rtd/rtd_indexes.h"
#include "common/rtd/topic_info.h"

std::uint32_t CTopicHandles::Next() {
    // Handles of topics and periods share one numbering; a wrapped counter skips the ones in use.
    for (;;) {
        m_nNext = m_nNext >= kMaxHandle ? 1 : m_nNext + 1;
        if (!m_byHandle.count(m_nNext) && !m_periodByHandle.count(m_nNext)) return m_nNext;
    }
}

const void* CTopicHandles::IndexOf(CTopicInfo* topic) {
    CRTDDataByPeriod* period = topic ? topic->GetOwner() : nullptr;
    CRTDDataBySymbol* symbol = period ? period->GetParent() : nullptr;
    return symbol ? static_cast<const void*>(symbol->GetParent()) : nullptr;
}

const CRTDDataBySymbol* CTopicHandles::SymbolOf(CTopicInfo* topic) {
    CRTDDataByPeriod* period = topic ? topic->GetOwner() : nullptr;
    return period ? period->GetParent() : nullptr;
}

void CTopicHandles::CountAwaiting(CTopicInfo* topic, int change) {
    m_awaiting[IndexOf(topic)] += change;
    m_symbols[SymbolOf(topic)].awaiting += change;
}

void CTopicHandles::DropIfEmpty(const CRTDDataBySymbol* symbol) {
    auto found = m_symbols.find(symbol);
    if (found != m_symbols.end() && found->second.awaiting == 0 && found->second.unsettled.empty())
        m_symbols.erase(found);
}

std::uint32_t CTopicHandles::Add(CTopicInfo* topic, int list) {
    if (auto found = m_byTopic.find(topic); found != m_byTopic.end()) return found->second;
    const std::uint32_t handle = Next();
    CTopicAnswerState& entry = m_byHandle[handle];
    entry.topic = topic;
    entry.list = list;
    m_byTopic[topic] = handle;
    CountAwaiting(topic, 1);
    m_symbols[SymbolOf(topic)].unsettled.insert(&entry);
    return handle;
}

std::uint32_t CTopicHandles::PeriodHandle(CRTDDataByPeriod* period) {
    if (auto found = m_handleByPeriod.find(period); found != m_handleByPeriod.end()) return found->second;
    const std::uint32_t handle = Next();
    m_periodByHandle[handle] = period;
    m_handleByPeriod[period] = handle;
    return handle;
}

void CTopicHandles::Remove(CTopicInfo* topic) {
    auto found = m_byTopic.find(topic);
    if (found == m_byTopic.end()) return;
    auto entry = m_byHandle.find(found->second);
    if (entry != m_byHandle.end()) {
        if (entry->second.awaiting) CountAwaiting(topic, -1);
        if (auto tally = m_symbols.find(SymbolOf(topic)); tally != m_symbols.end())
            tally->second.unsettled.erase(&entry->second);
        DropIfEmpty(SymbolOf(topic));
        m_byHandle.erase(entry);
    }
    m_byTopic.erase(found);
}

void CTopicHandles::RemovePeriod(CRTDDataByPeriod* period) {
    auto found = m_handleByPeriod.find(period);
    if (found == m_handleByPeriod.end()) return;
    m_periodByHandle.erase(found->second);
    m_handleByPeriod.erase(found);
}

CTopicAnswerState* CTopicHandles::Find(CTopicInfo* topic) {
    auto found = m_byTopic.find(topic);
    if (found == m_byTopic.end()) return nullptr;
    auto entry = m_byHandle.find(found->second);
    return entry == m_byHandle.end() ? nullptr : &entry->second;
}

std::uint32_t CTopicHandles::HandleOf(CTopicInfo* topic) const {
    auto found = m_byTopic.find(topic);
    return found == m_byTopic.end() ? 0 : found->second;
}

bool CTopicHandles::HandleFromCell(const VARIANT& cell, std::uint32_t& handle) {
    double number = 0;
    if (cell.vt == VT_I4)
        number = cell.lVal;
    else if (cell.vt == VT_R8)
        number = cell.dblVal;
    else
        return false;
    if (!std::isfinite(number) || number < 1 || number > kMaxHandle || std::floor(number) != number)
        return false;
    handle = static_cast<std::uint32_t>(number);
    return true;
}

CTopicAnswerState* CTopicHandles::Resolve(const VARIANT& cell) {
    std::uint32_t handle = 0;
    if (!HandleFromCell(cell, handle)) return nullptr;
    auto entry = m_byHandle.find(handle);
    return entry == m_byHandle.end() ? nullptr : &entry->second;
}

CRTDDataByPeriod* CTopicHandles::ResolvePeriod(const VARIANT& cell) const {
    std::uint32_t handle = 0;
    if (!HandleFromCell(cell, handle)) return nullptr;
    auto entry = m_periodByHandle.find(handle);
    return entry == m_periodByHandle.end() ? nullptr : entry->second;
}

int CTopicHandles::AwaitingCount(const void* index) const {
    auto found = m_awaiting.find(index);
    return found == m_awaiting.end() ? 0 : found->second;
}

int CTopicHandles::SymbolAwaitingCount(const CRTDDataBySymbol* symbol) const {
    auto found = m_symbols.find(symbol);
    return found == m_symbols.end() ? 0 : found->second.awaiting;
}

void CTopicHandles::SetAwaiting(CTopicAnswerState& entry, bool awaiting) {
    if (entry.awaiting == awaiting) return;
    entry.awaiting = awaiting;
    CountAwaiting(entry.topic, awaiting ? 1 : -1);
    DropIfEmpty(SymbolOf(entry.topic));
}

const std::unordered_set<CTopicAnswerState*>& CTopicHandles::Unsettled(const CRTDDataBySymbol* symbol) const {
    static const std::unordered_set<CTopicAnswerState*> none;
    auto found = m_symbols.find(symbol);
    return found == m_symbols.end() ? none : found->second.unsettled;
}

void CTopicHandles::NoteAnswer(CTopicAnswerState& entry) {
    const CRTDDataBySymbol* symbol = SymbolOf(entry.topic);
    if (entry.IsSettled()) {
        if (auto tally = m_symbols.find(symbol); tally != m_symbols.end())
            tally->second.unsettled.erase(&entry);
        DropIfEmpty(symbol);
    } else {
        m_symbols[symbol].unsettled.insert(&entry);
    }
}

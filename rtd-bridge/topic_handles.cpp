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

std::uint32_t CTopicHandles::Add(CTopicInfo* topic) {
    if (auto found = m_byTopic.find(topic); found != m_byTopic.end()) return found->second;
    const std::uint32_t handle = Next();
    CTopicAnswerState& entry = m_byHandle[handle];
    entry.topic = topic;
    m_byTopic[topic] = handle;
    ++m_awaiting[IndexOf(topic)];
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
        if (entry->second.awaiting) --m_awaiting[IndexOf(topic)];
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

void CTopicHandles::SetAwaiting(CTopicAnswerState& entry, bool awaiting) {
    if (entry.awaiting == awaiting) return;
    entry.awaiting = awaiting;
    m_awaiting[IndexOf(entry.topic)] += awaiting ? 1 : -1;
}

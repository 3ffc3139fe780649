/*
 * Forwards record lookups, removals and wake-ups to the data thread and keeps only a reference to
 * it, so the thread must outlive this object.
 */
#include "companion/document/tab_record_source.h"

#include "companion/core/datathread/comp_data_thread.h"

CCompGridData* CDataThreadRecordSource::GetGridData(DWORD tabKey) { return m_thread.GetGridData(tabKey); }

void CDataThreadRecordSource::RemoveGridData(DWORD tabKey) { m_thread.RemoveGridData(tabKey); }

// The thread's own wake-up keeps its flag.
std::atomic<bool>* CDataThreadRecordSource::GetPassPendingFlag() { return nullptr; }

void CDataThreadRecordSource::PostWake() { m_thread.Wake(); }

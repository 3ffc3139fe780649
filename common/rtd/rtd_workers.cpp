/*
 * Picks, for each new topic, the source index in which a worker will find it. A worker's lookup
 * tests request kind, field, P0 and source code, and returns null when the topic is not its own;
 * otherwise it turns the code into a slot and creates the index there on first use. The live mark
 * of the field catalogue divides kind-0 topics with P0 = 0 between the Day and Historic workers.
 * Indexes stay in their slots until FreeIndexes.
 */
#include "common/rtd/rtd_workers.h"

#include "common/catalogue/field_catalog.h"
#include "common/settings/global_options_lite.h"
#include "common/settings/source_ids.h"

// Name and code count only on the first call for a slot; later calls get the existing index
// unchanged. If two threads get past the check together, Install keeps one index and frees the
// other, and both callers get the kept one.
CRTDSourceIndex* CRTDDataThreadBase::Ensure(Slot& slot, const CString& name, int sourceCode) {
    if (CRTDSourceIndex* index = slot.get()) return index;
    return slot.Install(std::make_unique<CRTDSourceIndex>(name, sourceCode, m_pRefreshState, &m_changeSet));
}

bool CRTDDataThreadBase::IsLiveCapable(int fieldId) const { return IsLiveCapableField(m_pOptions, fieldId); }

bool IsLiveCapableField(const CGlobalOptionsLite* options, int fieldId) {
    const CFieldCatalog* catalog = options ? options->GetFieldCatalog() : nullptr;
    // Without options or a catalogue no field is live-capable, so kind-0 topics with P0 = 0 go to
    // Historic instead of Day.
    if (!catalog) return false;
    const CFx* entry = catalog->GetFieldDef(fieldId);
    return entry && entry->followsLiveQuote;
}

void CRTDDataThreadBase::Free(Slot& slot) {
    // The index frees its contents before the slot deletes it. The worker's thread reads these
    // slots, so it must have ended by now.
    if (slot) slot->Free();
    slot.reset();
}

// Day worker: real-time slots 0 to 22, then the historic-type slots.

int CRTDDataThreadDay::HistoricTypeSlot(int code) {
    // Results run from 0 to 16: 1015 gives 1, 1024 gives 10, 1033 gives 11 and 1036 gives 14.
    if (code == 1031) return 0;
    if (code >= 1015 && code <= 1024) return code - 1014;
    if (code >= 1033 && code <= 1036) return code - 1022;
    if (code == 1028) return 15;
    if (code == 1002) return 16;
    return -1;
}

CRTDSourceIndex* CRTDDataThreadDay::IndexForSource(const CString& name, int code, int kind, int fieldId,
                                                   int p0) {
    const bool takes =
        kind == 1 || kind == 2 || kind == 7 || kind == 8 || (kind == 0 && p0 == 0 && IsLiveCapable(fieldId));
    if (!takes || code < 0 || code >= kRealtimeSlots) return nullptr;
    return Ensure(m_slots[static_cast<std::size_t>(code)], name, code);
}

CRTDSourceIndex* CRTDDataThreadDay::IndexForHistoricType(const CString& name, int code, int kind, int fieldId,
                                                         int p0) {
    int slot = -1;
    if (kind == 0 && p0 == 0 && IsLiveCapable(fieldId))
        slot = HistoricTypeSlot(code);
    else if (kind == 7 && p0 == 0 && (code == 1002 || code == 1028))
        slot = HistoricTypeSlot(code);
    if (slot < 0) return nullptr;
    // These slots follow the 23 real-time ones, so code 1033 lands in element 23 + 11 = 34.
    return Ensure(m_slots[static_cast<std::size_t>(kRealtimeSlots + slot)], name, code);
}

void CRTDDataThreadDay::FreeIndexes() {
    for (Slot& slot : m_slots) Free(slot);
}

CRTDSourceIndex* CRTDDataThreadHistoric::IndexForSource(const CString& name, int code, int kind, int fieldId,
                                                        int p0) {
    if (kind != 0) return nullptr;
    // Mirrors Day's kind-0 test, so one topic is not filed with both workers.
    if (p0 == 0 && IsLiveCapable(fieldId)) return nullptr;
    const int slot = code - 1000;
    if (slot < 0 || slot >= kSlots) return nullptr;
    return Ensure(m_slots[static_cast<std::size_t>(slot)], name, code);
}

void CRTDDataThreadHistoric::FreeIndexes() {
    for (Slot& slot : m_slots) Free(slot);
}

CRTDSourceIndex* CRTDDataThreadHistoricIntraDay::IndexForSource(const CString& name, int code, int kind,
                                                                int fieldId, int p0) {
    (void)fieldId;
    (void)p0;
    if (kind != 7) return nullptr;
    const int slot = code - 1000;
    if (slot < 0 || slot >= kSlots) return nullptr;
    return Ensure(m_slots[static_cast<std::size_t>(slot)], name, code);
}

void CRTDDataThreadHistoricIntraDay::FreeIndexes() {
    for (Slot& slot : m_slots) Free(slot);
}

bool IsGenericHistoryField(int fieldId) {
    switch (fieldId) {
        case 10023:
        case 10075:
        case 20023:
        case 20075:
        case 30023:
        case 30075:
        case 60012:
        case 60109:
            return true;
        default:
            return false;
    }
}

CRTDSourceIndex* CRTDDataThreadOther::IndexForTopic(const CString& name, int code, int kind, int fieldId,
                                                    int p0) {
    Slot& notValid = m_slots[kNotValid];
    Slot& generic = m_slots[kGeneric];
    if (code == -1 || kind == -1) return Ensure(notValid, L"NOTVALID", kPseudoCode);
    switch (kind) {
        case 1:
        case 2:
        case 8:
            if (fieldId == 221 || fieldId == 222 || (fieldId >= 400008 && fieldId <= 400011))
                return Ensure(generic, L"", kPseudoCode);
            return generic.get();
        case 6:
        case 3: {
            // Codes 2000 to 2006 give slots 0 to 6; the bound keeps them off the not-valid and
            // generic slots behind.
            const int slot = code - 2000;
            if (slot < 0 || slot >= kCodeSlots) return nullptr;
            return Ensure(m_slots[static_cast<std::size_t>(slot)], kind == 6 ? L"FINDYNAMICS" : L"AAII",
                          code);
        }
        case 0: {
            if (IsGenericHistoryField(fieldId)) return Ensure(generic, L"", kPseudoCode);
            if (p0 == 0 && IsLiveCapable(fieldId)) {
                CString source = name;
                if (source.IsEmpty() && m_pOptions)
                    source = m_pOptions->GetString(jov::options::ids::kLiteDefaultHistoricSource);
                // A source known to the real-time numbering yields null here, as Day takes such
                // topics.
                if (GetSourceIdByName(source, kRealtimeNumbering) == -1)
                    return Ensure(notValid, L"NOTVALID", -1);
                return nullptr;
            }
            // Kind 0 ends here without a null, so Historic has to be asked first or its topics
            // would be filed as not valid.
            return Ensure(notValid, L"NOTVALID", code);
        }
        default:
            return nullptr;
    }
}

void CRTDDataThreadOther::FreeIndexes() {
    for (Slot& slot : m_slots) Free(slot);
}

#include "common/settings/source_list.h"

void CSourceList::AddSource(const CString& name, const CString& label, const CString& code, int id,
                            int flag) {
    if (HasSource(name) || count_ >= kCapacity) return;
    Entry& entry = entries_[static_cast<size_t>(count_)];
    entry.name = name;
    entry.label = label;
    entry.code = code;
    entry.id = id;
    entry.flag = flag;
    ++count_;
}

const CSourceList::Entry* CSourceList::Find(const CString& name) const {
    for (const Entry& entry : *this) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

bool CSourceList::HasSource(const CString& name) const { return Find(name) != nullptr; }

int CSourceList::GetSourceId(const CString& name) const {
    const Entry* entry = Find(name);
    return entry ? entry->id : -1;
}

CString CSourceList::GetSourceCode(const CString& name) const {
    const Entry* entry = Find(name);
    return entry ? entry->code : CString();
}

const CSourceList::Entry* CSourceList::FindById(int id) const {
    for (const Entry& entry : *this) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

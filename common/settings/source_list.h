#pragma once
// CSourceList: the fixed-capacity list of data sources the options object offers the user, one
// for the real-time numbering and one for the historic numbering. Entries are appended at
// start-up and never removed, so every thread reads them without a lock afterwards.

#include <array>
#include <cstdint>

#include "platform/win/cstring.h"

// One row of a program's table of the sources it offers: the entry as the list keeps it and the
// switch that decides whether the program offers it (see CGlobalOptionsLite::IsSourceOffered).
struct SourceListRow {
    const wchar_t* name;
    const wchar_t* label;
    const wchar_t* code;
    int id;
    int flag;
    std::int32_t switchId;  // a long option that must be 1, or one of the two below
};
inline constexpr std::int32_t kOfferedAlways = 0;
inline constexpr std::int32_t kOfferedWhileNorgateConnected = -264;  // option 264 is 0

class CSourceList {
  public:
    static constexpr int kCapacity = 38;

    struct Entry {
        CString name;   // upper-case source name, unique within the list
        CString label;  // display label
        CString code;   // one-character code that selects a source's symbol conventions
        int id = 0;     // source id in the list's numbering
        int flag = 0;   // stored with the entry; read by the code that built the list
    };

    // Appends the entry unless the name is present already (the first entry then stays as it
    // was). A list that is full takes no further names.
    void AddSource(const CString& name, const CString& label, const CString& code, int id, int flag);

    bool HasSource(const CString& name) const;
    // -1 when no entry has the name.
    int GetSourceId(const CString& name) const;
    // Empty when no entry has the name.
    CString GetSourceCode(const CString& name) const;
    // The first entry with the id, or null.
    const Entry* FindById(int id) const;

    int GetCount() const { return count_; }
    const Entry& GetEntry(int index) const { return entries_.at(static_cast<size_t>(index)); }
    const Entry* begin() const { return entries_.data(); }
    const Entry* end() const { return entries_.data() + count_; }

    // Fill a picker with the names, in list order. Written against the operations of the
    // controls themselves, so any combo box, toolbar combo or property item that offers them
    // can be filled.
    // A plain combo box: adds every name it does not hold yet (its own exact search decides).
    template <class ComboBox>
    void FillComboBox(ComboBox& box) const;
    // A toolbar combo: replaces its items by the names, each with item data 0.
    template <class ToolbarCombo>
    void FillToolbarCombo(ToolbarCombo& combo) const;
    // The same with the entry of `name` selected, or the first when it has none; the selected
    // name, empty when there are no names.
    template <class ToolbarCombo>
    CString FillToolbarComboSelecting(ToolbarCombo& combo, const CString& name) const;
    // A property item: no free text, its options replaced by the names.
    template <class PropertyItem>
    void FillPropertyOptions(PropertyItem& property) const;

  private:
    const Entry* Find(const CString& name) const;

    std::array<Entry, kCapacity> entries_{};
    int count_ = 0;
};

template <class ComboBox>
void CSourceList::FillComboBox(ComboBox& box) const {
    for (const Entry& entry : *this) {
        if (box.FindStringExact(-1, entry.name) < 0) box.AddString(entry.name);
    }
}

template <class ToolbarCombo>
void CSourceList::FillToolbarCombo(ToolbarCombo& combo) const {
    combo.RemoveAllItems();
    for (const Entry& entry : *this) combo.AddItem(entry.name, 0);
}

template <class ToolbarCombo>
CString CSourceList::FillToolbarComboSelecting(ToolbarCombo& combo, const CString& name) const {
    FillToolbarCombo(combo);
    if (combo.GetCount() == 0) return CString();
    int selection = 0;
    for (int i = 0; i < combo.GetCount(); ++i)
        if (!name.IsEmpty() && combo.GetItem(i) == name) selection = i;
    combo.SelectItem(selection);
    return combo.GetItem(selection);
}

template <class PropertyItem>
void CSourceList::FillPropertyOptions(PropertyItem& property) const {
    property.AllowEdit(FALSE);
    property.RemoveAllOptions();
    for (const Entry& entry : *this) property.AddOption(entry.name);
}

#pragma once
// The choices of a source picker in a grid cell or a property item: every source name of a
// source list in list order, then "<default>" (the row's default source). Written against a
// list's entries (anything with a `name`), so the grid needs no settings code.

#include "common/grid/grid_item.h"
#include "platform/win/cstring.h"

inline constexpr const wchar_t* kDefaultSourceOption = L"<default>";

// The cell becomes a fixed drop-down list of the names and "<default>", editable unless it is
// a check box.
template <class SourceList>
void FillSourceCellOptions(const SourceList& sources, CjovBCGPGridItem0& cell) {
    cell.RemoveAllOptions();
    for (const auto& entry : sources) cell.AddOption(entry.name);
    cell.AddOption(kDefaultSourceOption);
    cell.m_bFixedList = true;
    if (!cell.IsCheckBox()) cell.m_bAllowEdit = true;
}

// The same for a property item of the panes: the list's own fixed list of its names, then
// "<default>".
template <class SourceList, class Property>
void FillSourcePropertyOptions(const SourceList& sources, Property& property) {
    sources.FillPropertyOptions(property);
    property.AddOption(kDefaultSourceOption);
}

#pragma once
// A catalogue entry paired with the field id it was looked up by: a family entry describes many
// member ids, so the id it stands for travels with it (the Fields pane lists its items this way).

#include "platform/win/win_types.h"

class CFieldCatalog;
class CFx;

struct CFieldEntry {
    const CFx* entry = nullptr;  // null when the catalogue has no entry for the id
    LONG fieldId = -1;
};

// The catalogue's entry of the id (null without a catalogue or an entry), paired with the id.
CFieldEntry LookupFieldEntry(const CFieldCatalog* catalog, LONG fieldId);

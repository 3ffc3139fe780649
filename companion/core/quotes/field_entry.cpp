/*
 * Pairs a catalogue lookup with the requested id, kept even without an entry.
 */
#include "companion/core/quotes/field_entry.h"

#include "common/catalogue/field_catalog.h"

CFieldEntry LookupFieldEntry(const CFieldCatalog* catalog, LONG fieldId) {
    return CFieldEntry{catalog ? catalog->GetFieldDef(fieldId) : nullptr, fieldId};
}

#pragma once
// The catalogue name index: turns a formula name written in a cell ("jovxhrsi") into the
// catalogue id that every request carries. It is the catalogue's name map: the family keys (a
// family prefix and the family's base name) come with the catalogue, BuildFieldNameIndex adds the
// plain formula names. A plain name yields its entry's id; a family member's name yields the id
// in the family's slot for the kind its prefix names. Keys are lower case and compared exactly.
// The add-in library and the automation server for scripts build it the same way.

#include "platform/win/cstring.h"

class CFieldCatalog;
class CFx;

// FamilyKind: the number a family prefix stands for (the catalogue's formula kinds).
inline constexpr int kFamilyKindNone = 0;

// Adds the plain keys: every plain entry that has a formula name, but the pseudo-history
// formulas (ids 198 to 203) and jovhGrowthFinYValidDateOrNext (202537), which are not found by
// name. A second call changes nothing.
void BuildFieldNameIndex(CFieldCatalog& catalogue);
// Files one plain entry under its lower-cased formula name (an existing key gets the entry).
void AddFieldName(CFieldCatalog& catalogue, const CFx& entry);
// True when the lower-case name is a key: the id of the plain entry, or of the family member the
// prefix names (-1 when the family has no such member). False with -1 otherwise.
bool FindFieldByName(const CFieldCatalog& catalogue, const CString& lowerName, LONG& id);
// The FamilyKind that the prefix of a lower-case name gives for a family entry, or 0.
int GetFamilyKindFromName(const CFx& family, const CString& lowerName);

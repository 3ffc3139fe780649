#include "engine/database/table_set.h"

#include <vector>

#include "engine/database/database.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/table_base.h"

std::span<const TableSetMember> TableSetOfKind(std::int32_t kind) {
    // One list per kind (index = kind, 1 to 7); a table class joins the list of its database
    // kind. HistCalcs is in none of them: every open of a historic database adds it.
    static const std::vector<TableSetMember> kSets[8];
    if (kind < 1 || kind > 7) return {};
    return kSets[kind];
}

void CreateTableSet(std::int32_t kind, jov::database::kit::KitDatabase& database) {
    database.SetJournaled(false);
    try {
        for (TableSetMember member : TableSetOfKind(kind)) member()->GetSchema().CreateTable(database);
        database.SetUserVersion(kTableSetVersion);
    } catch (...) {
        database.SetJournaled(true);
        throw;
    }
    database.SetJournaled(true);
}

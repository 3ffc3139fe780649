#include "engine/database/table_set.h"

#include "engine/database/database.h"
#include "engine/database/kit/kit_database.h"
#include "engine/database/table_base.h"

std::span<const TableSetMember> TableSetOfKind(std::int32_t kind) {
    // The members of each kind join these lists as their table classes are written; HistCalcs
    // is not among them because every open of a historic database adds it.
    switch (kind) {
        default:
            return {};
    }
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

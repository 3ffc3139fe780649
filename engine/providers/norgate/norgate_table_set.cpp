#include "engine/providers/norgate/norgate_table_set.h"

#include <memory>
#include <mutex>

#include "engine/database/table_set.h"
#include "engine/providers/norgate/norgate_kinds.h"
#include "engine/providers/norgate/table_index_info.h"
#include "engine/providers/norgate/table_norgate_master.h"

namespace {

constexpr std::int32_t kNorgateDatabaseKind = 2;
// The symbol tables in the order the set creates them (not the kind order).
constexpr std::int32_t kSymbolTableKinds[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

std::unique_ptr<CVDBTableBase> Master() { return std::make_unique<CVDBTableNorgateMaster>(nullptr); }

template <size_t kIndex>
std::unique_ptr<CVDBTableBase> SymbolTable() {
    return std::make_unique<CVDBTableNorgate>(nullptr, NorgateTableName(kSymbolTableKinds[kIndex]));
}

template <std::int32_t kKind>
std::unique_ptr<CVDBTableBase> Constituents() {
    return std::make_unique<CVDBTableIndexInfo>(nullptr, CVDBTableIndexInfo::TableNameOfKind(kKind));
}

template <size_t... kIndexes>
std::vector<TableSetMember> SymbolTables(std::index_sequence<kIndexes...>) {
    return {&SymbolTable<kIndexes>...};
}

}  // namespace

void RegisterNorgateTableSet() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::vector<TableSetMember> members{&Master};
        for (TableSetMember member : SymbolTables(std::make_index_sequence<std::size(kSymbolTableKinds)>()))
            members.push_back(member);
        members.push_back(&Constituents<2>);
        members.push_back(&Constituents<4>);
        members.push_back(&Constituents<14>);
        RegisterTableSetOfKind(kNorgateDatabaseKind, std::move(members));
    });
}

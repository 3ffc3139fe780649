#pragma once
// The tables that a new database of each kind is created with, in their fixed order.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace jov::database::kit {
class KitDatabase;
}

class CVDBTableBase;

// Builds a declaration-only wrapper of one table of a set (its schema declared).
using TableSetMember = std::unique_ptr<CVDBTableBase> (*)();

// Lets the subsystem that owns a kind's tables supply its set (before any such database is
// created); a later registration of the kind replaces the earlier one.
void RegisterTableSetOfKind(std::int32_t kind, std::vector<TableSetMember> members);

// The members of a kind's set, in creation order.
std::span<const TableSetMember> TableSetOfKind(std::int32_t kind);

// Creates every table of the kind's set in the database and records the table-set version.
void CreateTableSet(std::int32_t kind, jov::database::kit::KitDatabase& database);

#pragma once
// The Norgate databases the engine mirrors: kinds 2 to 15, each with its local table name, the
// region text of its status lines and the historical source id that serves it.

#include <cstdint>

inline constexpr std::int32_t kNorgateFirstKind = 2;
inline constexpr std::int32_t kNorgateLastKind = 15;
inline constexpr std::int32_t kNorgateKindCount = kNorgateLastKind - kNorgateFirstKind + 1;

// The kind's table name ("US", "USIndices", ...), or null outside 2-15.
const wchar_t* NorgateTableName(std::int32_t kind);
// The kind's region text ("U.S.", ...), or null outside 2-15.
const wchar_t* NorgateRegionText(std::int32_t kind);
// The kind's source id; any other value gives 2.
std::int32_t NorgateDatabaseKindToSource(std::int32_t kind);
// The source id's kind; any other id (1015 included) gives 2.
std::int32_t NorgateSourceToDatabaseKind(std::int32_t sourceId);

#pragma once
// The historic database of a source as the historical thread keeps it, for the targets whose
// readers end in a store of bars: a database file in the fuzzing home, opened once per source
// and process with the engine's settings.

#include <cstdint>

class CHistDBManager;

namespace jov::fuzz {

// The source's database manager, made and opened on the first call (fixed-list mode, as the
// file-fed sources run it, when asked).
CHistDBManager& FuzzHistoryDatabase(std::int32_t sourceId, bool fixedList = false);

}  // namespace jov::fuzz

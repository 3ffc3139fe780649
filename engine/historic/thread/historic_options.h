#pragma once
// Settings as the historical processing reads them: from the engine's options object, 0 and
// empty while there is none (a source built before the options in a test).

#include <cstdint>

#include "platform/win/cstring.h"

namespace jov::historic {

std::int32_t LongOption(std::int32_t id);
CString StringOption(std::int32_t id);
// Whether the Norgate bridge library is loaded.
bool NorgateBridgeLoaded();

}  // namespace jov::historic

#pragma once
// The settings an updater reads on its own thread, with the value to use while no options store
// is installed (tests and the last moments of a shutdown).

#include <cstdint>

#include "engine/settings/global_options.h"
#include "platform/win/cstring.h"

inline std::int32_t UpdaterLongOption(std::int32_t id, std::int32_t fallback) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetLongOption(id) : fallback;
}

inline CString UpdaterStringOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetStringOption(id) : CString();
}

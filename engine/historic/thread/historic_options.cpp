#include "engine/historic/thread/historic_options.h"

#include "engine/options/global_options.h"

namespace jov::historic {

std::int32_t LongOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetLongOption(id) : 0;
}

CString StringOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetStringOption(id) : CString();
}

}  // namespace jov::historic

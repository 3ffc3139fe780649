#include "engine/historic/thread/historic_options.h"

#include "engine/settings/global_options.h"
#include "engine/settings/pdu_dll_loader.h"

namespace jov::historic {

std::int32_t LongOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetLongOption(id) : 0;
}

CString StringOption(std::int32_t id) {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetStringOption(id) : CString();
}

bool NorgateBridgeLoaded() {
    const CGlobalOptions* options = GetGlobalOptions();
    const CPDUDLLLoader* loader = options ? options->GetNorgateLoader() : nullptr;
    return loader && loader->GetHandle();
}

}  // namespace jov::historic

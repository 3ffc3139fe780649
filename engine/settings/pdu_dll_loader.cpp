#include "engine/settings/pdu_dll_loader.h"

const char* CPDUDLLLoader::ExportName(Function function) {
    static const char* const kNames[kFunctionCount] = {
        "bridge_TestConnection",
        "bridge_GetIsInitialisedAndDatabaseFound",
        "bridge_GetTypeLists",
        "bridge_GetIsDataBaseAvailable",
        "bridge_GetAssetInfoByCount",
        "bridge_GetAssetSummary",
        "bridge_GetFundamentalData",
        "bridge_GetHistoricDataRequest",
        "bridge_GetConstitMemberDateInfo",
        "pdubridge_GetLastUpdateTime",
        "bridge_GetLastDate",
        "bridge_GetHistoricDataRequestThread",
        "bridge_GetIsThreadFreeForProcessing",
        "bridge_HaveThreadDateReady",
        "bridge_GetHistoricDataResults",
    };
    return function >= 0 && function < kFunctionCount ? kNames[function] : nullptr;
}

FARPROC CPDUDLLLoader::Resolve(Function function) {
    if (function < 0 || function >= kFunctionCount) return nullptr;
    HMODULE module = GetHandle();
    if (!module) return nullptr;
    Slot& slot = slots_[function];
    if (slot.marker.load(std::memory_order_acquire) != kResolved) {
        // Two threads resolving at once store the same result; the pointer goes first.
        slot.address.store(GetProcAddress(module, ExportName(function)), std::memory_order_relaxed);
        slot.marker.store(kResolved, std::memory_order_release);
    }
    return slot.address.load(std::memory_order_relaxed);
}

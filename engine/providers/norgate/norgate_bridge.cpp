#include "engine/providers/norgate/norgate_bridge.h"

#include <type_traits>

#include "engine/settings/global_options.h"
#include "engine/settings/pdu_dll_loader.h"

namespace norgate_bridge {

namespace {

constexpr std::int32_t kOptionNorgateEnabled = 223;

template <class Signature, class R, class... Args>
bool Invoke(CPDUDLLLoader::Function function, R* result, Args... args) {
    CPDUDLLLoader* loader = Loader();
    if (!loader) return false;
    FARPROC address = loader->Resolve(function);
    if (!address) return false;
    auto typed = reinterpret_cast<Signature*>(address);
    if constexpr (std::is_void_v<R>) {
        typed(args...);
    } else {
        *result = typed(args...);
    }
    return true;
}

}  // namespace

CPDUDLLLoader* Loader() {
    CGlobalOptions* options = GetGlobalOptions();
    if (!options || options->GetLongOption(kOptionNorgateEnabled) != 1) return nullptr;
    CPDUDLLLoader* loader = options->GetNorgateLoader();
    return loader && loader->GetHandle() ? loader : nullptr;
}

CString TestConnection() {
    CString text;
    Invoke<NorgateTestConnectionFn, void>(CPDUDLLLoader::TestConnection, nullptr, &text);
    return text;
}

bool IsInitialisedAndDatabaseFound() {
    std::int32_t found = 0;
    Invoke<NorgateIsInitialisedFn>(CPDUDLLLoader::GetIsInitialisedAndDatabaseFound, &found);
    return found != 0;
}

void GetTypeLists(CNorgateTypeLists& lists) {
    Invoke<NorgateGetTypeListsFn, void>(CPDUDLLLoader::GetTypeLists, nullptr, &lists);
}

bool IsDataBaseAvailable(std::int32_t kind, std::int32_t& assetCount) {
    assetCount = 0;
    std::int32_t available = 0;
    Invoke<NorgateIsDataBaseAvailableFn>(CPDUDLLLoader::GetIsDataBaseAvailable, &available, kind,
                                         &assetCount);
    if (!available) assetCount = 0;
    return available != 0;
}

double GetLastUpdateTime(std::int32_t kind) {
    double time = 0.0;
    Invoke<NorgateLastUpdateTimeFn>(CPDUDLLLoader::GetLastUpdateTime, &time, kind);
    return time;
}

void GetAssetInfoByCount(CNorgateAssetInfo& info, std::int32_t index, std::int32_t kind) {
    Invoke<NorgateAssetInfoByCountFn, void>(CPDUDLLLoader::GetAssetInfoByCount, nullptr, &info, index, kind);
}

double GetFundamentalData(std::int32_t assetId, const CString& field, std::int32_t kind) {
    double value = 0.0;
    Invoke<NorgateFundamentalDataFn, void>(CPDUDLLLoader::GetFundamentalData, nullptr, assetId, &field,
                                           &value, kind);
    return value;
}

void GetAssetSummary(std::int32_t assetId, CNorgateSummaryText& summary, std::int32_t kind) {
    Invoke<NorgateAssetSummaryFn, void>(CPDUDLLLoader::GetAssetSummary, nullptr, assetId, &summary, kind);
}

bool GetHistoricDataRequest(std::int32_t assetId, wchar_t period, std::int32_t kind,
                            CNorgateBarContainer& bars, std::int32_t adjustment, std::int32_t padding) {
    std::int32_t ok = 0;
    Invoke<NorgateHistoricDataRequestFn>(CPDUDLLLoader::GetHistoricDataRequest, &ok, assetId,
                                         static_cast<std::int32_t>(period), kind, &bars, adjustment, padding);
    return ok != 0;
}

void GetConstitMemberDateInfo(CNorgateIndexMember& member, const CString& indexSymbol) {
    Invoke<NorgateConstitMemberDateInfoFn, void>(CPDUDLLLoader::GetConstitMemberDateInfo, nullptr, &member,
                                                 &indexSymbol);
}

std::int32_t GetLastDate(std::int32_t assetId, std::int32_t kind) {
    std::int32_t date = 0;
    Invoke<NorgateLastDateFn>(CPDUDLLLoader::GetLastDate, &date, assetId, kind);
    return date;
}

bool IsThreadFreeForProcessing() {
    std::int32_t free = 0;
    Invoke<NorgateIsThreadFreeFn>(CPDUDLLLoader::GetIsThreadFreeForProcessing, &free);
    return free != 0;
}

bool GetHistoricDataRequestThread(CNorgateThreadedRequest& request) {
    return Invoke<NorgateHistoricDataRequestThreadFn, void>(CPDUDLLLoader::GetHistoricDataRequestThread,
                                                            nullptr, &request);
}

}  // namespace norgate_bridge

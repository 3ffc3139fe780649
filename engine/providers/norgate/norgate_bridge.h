#pragma once
// The engine's side of every Norgate bridge call: each call goes through the options store's
// loader, and with no bridge (not installed, or a function it does not export) the call is
// skipped and the caller's default stands.

#include <cstdint>

#include "engine/providers/norgate/norgate_bridge_records.h"
#include "platform/win/cstring.h"

class CPDUDLLLoader;

namespace norgate_bridge {

// The loader when Norgate is enabled (long option 223 is 1) and its library is loaded; else null.
CPDUDLLLoader* Loader();

// An empty text when the bridge is missing.
CString TestConnection();
bool IsInitialisedAndDatabaseFound();
void GetTypeLists(CNorgateTypeLists& lists);
// False (count 0) when the database is not installed or the bridge is missing.
bool IsDataBaseAvailable(std::int32_t kind, std::int32_t& assetCount);
// 0 when the bridge is missing.
double GetLastUpdateTime(std::int32_t kind);
void GetAssetInfoByCount(CNorgateAssetInfo& info, std::int32_t index, std::int32_t kind);
// 0 when the bridge leaves the value untouched.
double GetFundamentalData(std::int32_t assetId, const CString& field, std::int32_t kind);
void GetAssetSummary(std::int32_t assetId, CNorgateSummaryText& summary, std::int32_t kind);
bool GetHistoricDataRequest(std::int32_t assetId, wchar_t period, std::int32_t kind,
                            CNorgateBarContainer& bars, std::int32_t adjustment, std::int32_t padding);
void GetConstitMemberDateInfo(CNorgateIndexMember& member, const CString& indexSymbol);
// 0 when the bridge is missing.
std::int32_t GetLastDate(std::int32_t assetId, std::int32_t kind);
bool IsThreadFreeForProcessing();
// False when the bridge is missing (the request was not handed over).
bool GetHistoricDataRequestThread(CNorgateThreadedRequest& request);

}  // namespace norgate_bridge

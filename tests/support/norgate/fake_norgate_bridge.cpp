// A stand-in for the Norgate bridge library (libjovpdu.so), found by its library name as the real
// one is. It exports every bridge function the engine's loader knows and serves them from the
// file norgate-bridge.txt in $JOV_HOME, which the test writes (see fake_norgate_data.h for its
// lines). History requests handed to its request thread are answered at once: their bars wait
// in a queue until the engine collects them through the two result functions.

#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/providers/norgate/norgate_bridge_records.h"
#include "engine/providers/norgate/norgate_bridge_results.h"
#include "platform/win/text_convert.h"

namespace {

using Fields = std::map<std::string, std::string>;

// An asset as the bridge hands it out, converted once when the file is read.
struct Asset {
    int id = 0, type = 0, status = 0, first = 0, last = 0, count = 0;
    CString symbol, name, description, exchange, currency;
    double gics = 0, dividend = 0, eps = 0;
    std::vector<CNorgateMembership> memberships;
};

struct IndexList {
    Fields fields;
    std::vector<Fields> members;
};

struct Data {
    Fields connection;
    bool initialised = false;
    bool threadFree = true;
    std::map<int, double> updateTimes;         // installed databases
    std::map<int, std::vector<Asset>> assets;  // by kind, in file order
    std::map<int, CString> assetTypes;
    std::vector<IndexList> indexLists;
    std::vector<Fields> memberDates;
    std::vector<Fields> fundamentals;
    std::vector<Fields> summaries;
    std::map<int, std::vector<NorgateBridgeBar>> bars;  // by asset id
};

std::mutex gLock;
Data gData;
std::optional<std::string> gContents;  // the file as last read
int gAssetInfoCalls = 0;
std::int32_t gLastHistoryAdjustment = -1;
void (*gAssetInfoHook)(void*) = nullptr;
void* gAssetInfoHookContext = nullptr;
CNorgateThreadedRequest gLastThreaded{};

struct FinishedRequest {
    NorgateBridgeRequest request{};
    std::vector<NorgateBridgeBar> bars;
};
std::deque<FinishedRequest> gFinished;
FinishedRequest gCurrent;
NorgateBridgeBarArray gCurrentArray{};

std::string DataFile() {
    const char* home = std::getenv("JOV_HOME");
    return std::string(home ? home : ".") + "/norgate-bridge.txt";
}

CString Wide(const std::string& text) { return CString(jov::WideFromUtf8(text).c_str()); }
std::string Get(const Fields& f, const char* key) {
    auto found = f.find(key);
    return found == f.end() ? std::string() : found->second;
}
int Int(const Fields& f, const char* key) { return std::atoi(Get(f, key).c_str()); }
double Double(const Fields& f, const char* key) { return std::atof(Get(f, key).c_str()); }

Fields Parse(std::istringstream& line) {
    Fields fields;
    std::string part;
    while (std::getline(line, part, '\t')) {
        const size_t equals = part.find('=');
        if (equals != std::string::npos) fields[part.substr(0, equals)] = part.substr(equals + 1);
    }
    return fields;
}

// Reads the file again when its content changed since the last read (a rewrite within one
// clock tick of the same size must count too). Called under gLock.
void Refresh() {
    std::ifstream file(DataFile(), std::ios::binary);
    std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (gContents && contents == *gContents) return;
    gContents = std::move(contents);
    gData = Data();
    std::istringstream in(*gContents);
    std::string text;
    std::map<int, Asset*> assetsById;
    while (std::getline(in, text)) {
        std::istringstream line(text);
        std::string type;
        std::getline(line, type, '\t');
        Fields f = Parse(line);
        if (type == "connection") gData.connection = f;
        if (type == "initialised") gData.initialised = Int(f, "value") != 0;
        if (type == "threadfree") gData.threadFree = Int(f, "value") != 0;
        if (type == "database") gData.updateTimes[Int(f, "kind")] = Double(f, "time");
        if (type == "asset") {
            Asset asset;
            asset.id = Int(f, "id");
            asset.type = Int(f, "type");
            asset.status = Int(f, "status");
            asset.first = Int(f, "first");
            asset.last = Int(f, "last");
            asset.count = Int(f, "count");
            asset.symbol = Wide(Get(f, "symbol"));
            asset.name = Wide(Get(f, "name"));
            asset.description = Wide(Get(f, "description"));
            asset.exchange = Wide(Get(f, "exchange"));
            asset.currency = Wide(Get(f, "currency"));
            asset.gics = Double(f, "gics");
            asset.dividend = Double(f, "dividend");
            asset.eps = Double(f, "eps");
            gData.assets[Int(f, "kind")].push_back(std::move(asset));
        }
        if (type == "membership") {
            for (auto& [kind, list] : gData.assets)
                for (Asset& asset : list)
                    if (asset.id == Int(f, "asset"))
                        asset.memberships.push_back({Int(f, "index"), Int(f, "start"), Int(f, "end"), 0, {}});
        }
        if (type == "assettype") gData.assetTypes[Int(f, "id")] = Wide(Get(f, "name"));
        if (type == "indexlist") gData.indexLists.push_back({f, {}});
        if (type == "member" && !gData.indexLists.empty()) gData.indexLists.back().members.push_back(f);
        if (type == "memberdates") gData.memberDates.push_back(f);
        if (type == "fundamental") gData.fundamentals.push_back(f);
        if (type == "summary") gData.summaries.push_back(f);
        if (type == "bar") {
            const double close = Double(f, "close");
            gData.bars[Int(f, "asset")].push_back(
                {Double(f, "date"), close, close, close, close, Double(f, "volume")});
        }
    }
}

std::vector<NorgateBridgeBar> BarsOf(int assetId) {
    auto found = gData.bars.find(assetId);
    return found == gData.bars.end() ? std::vector<NorgateBridgeBar>() : found->second;
}

void FillAssetInfo(CNorgateAssetInfo* info, std::int32_t index, std::int32_t kind) {
    std::lock_guard<std::mutex> lock(gLock);
    ++gAssetInfoCalls;
    const std::vector<Asset>& list = gData.assets[kind];
    if (index < 0 || index >= static_cast<std::int32_t>(list.size())) return;
    const Asset& asset = list[index];
    *info->symbol = asset.symbol;
    info->assetId = asset.id;
    info->assetTypeId = asset.type;
    *info->name = asset.name;
    *info->description = asset.description;
    info->databaseValue = kind;
    *info->exchange = asset.exchange;
    info->gics = asset.gics;
    info->statusCode = asset.status;
    *info->currency = asset.currency;
    info->dividendRate = asset.dividend;
    info->eps = asset.eps;
    info->firstDate = asset.first;
    if (info->requestCounts) {
        info->lastDate = asset.last;
        info->recordCountDay = asset.count;
    }
    if (!asset.memberships.empty()) {
        info->membershipCount = static_cast<std::int32_t>(asset.memberships.size());
        info->memberships = new CNorgateMembership[asset.memberships.size()];
        for (size_t i = 0; i < asset.memberships.size(); ++i) info->memberships[i] = asset.memberships[i];
    }
}

}  // namespace

extern "C" {

void bridge_TestConnection(CString* text) {
    std::lock_guard<std::mutex> lock(gLock);
    Refresh();
    if (text) *text = Wide(Get(gData.connection, "text"));
}

std::int32_t bridge_GetIsInitialisedAndDatabaseFound() {
    std::lock_guard<std::mutex> lock(gLock);
    Refresh();
    return gData.initialised ? 1 : 0;
}

void bridge_GetTypeLists(CNorgateTypeLists* lists) {
    std::lock_guard<std::mutex> lock(gLock);
    Refresh();
    for (const auto& [id, name] : gData.assetTypes) lists->assetTypes[id] = name;
    lists->indexListCount = static_cast<std::int32_t>(gData.indexLists.size());
    lists->indexLists = lists->indexListCount ? new CNorgateIndexList[lists->indexListCount] : nullptr;
    for (std::int32_t i = 0; i < lists->indexListCount; ++i) {
        const IndexList& from = gData.indexLists[i];
        CNorgateIndexList& to = lists->indexLists[i];
        *to.symbol = Wide(Get(from.fields, "symbol"));
        to.indexAssetId = Int(from.fields, "id");
        to.memberKind = Int(from.fields, "kind");
        to.currentList = static_cast<std::uint8_t>(Int(from.fields, "current"));
        to.memberCount = static_cast<std::int32_t>(from.members.size());
        to.members = to.memberCount ? new CNorgateIndexMember[to.memberCount] : nullptr;
        for (std::int32_t m = 0; m < to.memberCount; ++m) {
            to.members[m].assetId = Int(from.members[m], "id");
            *to.members[m].symbol = Wide(Get(from.members[m], "symbol"));
        }
    }
}

std::int32_t bridge_GetIsDataBaseAvailable(std::int32_t kind, std::int32_t* count) {
    std::lock_guard<std::mutex> lock(gLock);
    Refresh();
    if (!gData.updateTimes.count(kind)) return 0;
    *count = static_cast<std::int32_t>(gData.assets[kind].size());
    return 1;
}

double pdubridge_GetLastUpdateTime(std::int32_t kind) {
    std::lock_guard<std::mutex> lock(gLock);
    Refresh();
    auto found = gData.updateTimes.find(kind);
    return found == gData.updateTimes.end() ? 0.0 : found->second;
}

void bridge_GetAssetInfoByCount(CNorgateAssetInfo* info, std::int32_t index, std::int32_t kind) {
    FillAssetInfo(info, index, kind);
    // Outside the lock: the hook may act on the engine while a load is under way.
    if (gAssetInfoHook) gAssetInfoHook(gAssetInfoHookContext);
}

void bridge_GetFundamentalData(std::int32_t assetId, const CString* field, double* value, std::int32_t) {
    std::lock_guard<std::mutex> lock(gLock);
    for (const Fields& f : gData.fundamentals)
        if (Int(f, "asset") == assetId && Wide(Get(f, "field")) == *field) *value = Double(f, "value");
}

void bridge_GetAssetSummary(std::int32_t assetId, CNorgateSummaryText* summary, std::int32_t) {
    std::lock_guard<std::mutex> lock(gLock);
    for (const Fields& f : gData.summaries)
        if (Int(f, "asset") == assetId) {
            *summary->first = Wide(Get(f, "first"));
            *summary->second = Wide(Get(f, "second"));
        }
}

std::int32_t bridge_GetHistoricDataRequest(std::int32_t assetId, std::int32_t, std::int32_t,
                                           CNorgateBarContainer* container, std::int32_t adjustment,
                                           std::int32_t) {
    std::lock_guard<std::mutex> lock(gLock);
    gLastHistoryAdjustment = adjustment;
    const std::vector<NorgateBridgeBar> bars = BarsOf(assetId);
    if (bars.empty()) return 0;
    delete[] container->bars;
    container->count = static_cast<std::int32_t>(bars.size());
    container->bars = new CNorgateBar[bars.size()];
    for (size_t i = 0; i < bars.size(); ++i)
        container->bars[i] = {bars[i].date, bars[i].open,  bars[i].high,
                              bars[i].low,  bars[i].close, bars[i].volume};
    return 1;
}

void bridge_GetConstitMemberDateInfo(CNorgateIndexMember* member, const CString* indexSymbol) {
    std::lock_guard<std::mutex> lock(gLock);
    for (const Fields& f : gData.memberDates) {
        if (Int(f, "asset") != member->assetId || Wide(Get(f, "index")) != *indexSymbol) continue;
        std::vector<std::int32_t> dates;
        std::istringstream list(Get(f, "dates"));
        std::string date;
        while (std::getline(list, date, ',')) dates.push_back(std::atoi(date.c_str()));
        member->dateCount = static_cast<std::int32_t>(dates.size());
        member->dates = new std::int32_t[dates.size() ? dates.size() : 1];
        for (size_t i = 0; i < dates.size(); ++i) member->dates[i] = dates[i];
        member->firstAddition = Int(f, "first");
        member->lastAddition = Int(f, "lastadd");
        member->lastRemoval = Int(f, "lastremove");
        member->spanFirst = Int(f, "spanfirst");
        member->spanLast = Int(f, "spanlast");
        return;
    }
}

std::int32_t bridge_GetLastDate(std::int32_t assetId, std::int32_t) {
    std::lock_guard<std::mutex> lock(gLock);
    const std::vector<NorgateBridgeBar> bars = BarsOf(assetId);
    return bars.empty() ? 0 : static_cast<std::int32_t>(bars.back().date);
}

std::int32_t bridge_GetIsThreadFreeForProcessing() {
    std::lock_guard<std::mutex> lock(gLock);
    Refresh();
    return gData.threadFree ? 1 : 0;
}

void bridge_GetHistoricDataRequestThread(CNorgateThreadedRequest* request) {
    std::lock_guard<std::mutex> lock(gLock);
    gLastThreaded = *request;
    gLastThreaded.bars = nullptr;
    gLastThreaded.state = nullptr;
    FinishedRequest finished;
    finished.request.sourceId = request->state->sourceId;
    finished.request.period = static_cast<wchar_t>(request->state->period);
    const CString& symbol = *request->state->symbol;
    for (int i = 0; i < 63 && i < symbol.GetLength(); ++i) finished.request.symbol[i] = symbol[i];
    if (request->assetId >= 0) finished.bars = BarsOf(request->assetId);
    gFinished.push_back(std::move(finished));
}

std::int32_t bridge_HaveThreadDateReady() {
    std::lock_guard<std::mutex> lock(gLock);
    return gFinished.empty() ? 0 : 1;
}

void bridge_GetHistoricDataResults(NorgateBridgeResults* holder) {
    std::lock_guard<std::mutex> lock(gLock);
    if (gFinished.empty()) return;
    gCurrent = std::move(gFinished.front());
    gFinished.pop_front();
    gCurrentArray.count = static_cast<std::int32_t>(gCurrent.bars.size());
    gCurrentArray.bars = gCurrent.bars.data();
    holder->bars = &gCurrentArray;
    holder->request = &gCurrent.request;
}

// Test hooks: a finished daily request queued as if the request thread had answered it
// (`barCount` bars on consecutive days from `firstDate`, closes 10, 11, ...); how many assets
// were asked for; and the last threaded request as it arrived.
void fake_bridge_add_result(std::int32_t sourceId, const wchar_t* symbol, std::int32_t barCount,
                            double firstDate) {
    FinishedRequest finished;
    finished.request.sourceId = sourceId;
    finished.request.period = L'D';
    for (int i = 0; i < 63 && symbol[i]; ++i) finished.request.symbol[i] = symbol[i];
    for (std::int32_t i = 0; i < barCount; ++i) {
        const double close = 10.0 + i;
        finished.bars.push_back({firstDate + i, close, close + 1, close - 1, close, 1000.0 + i});
    }
    std::lock_guard<std::mutex> lock(gLock);
    gFinished.push_back(std::move(finished));
}

int fake_norgate_asset_info_calls() {
    std::lock_guard<std::mutex> lock(gLock);
    return gAssetInfoCalls;
}

// The adjustment of the last synchronous history request (-1 before any).
std::int32_t fake_norgate_last_history_adjustment() {
    std::lock_guard<std::mutex> lock(gLock);
    return gLastHistoryAdjustment;
}

// Called after every asset handed out (null to remove), to act in the middle of a load.
void fake_norgate_on_asset_info(void (*hook)(void*), void* context) {
    gAssetInfoHook = hook;
    gAssetInfoHookContext = context;
}

void fake_norgate_last_threaded(CNorgateThreadedRequest* copy) {
    std::lock_guard<std::mutex> lock(gLock);
    *copy = gLastThreaded;
}
}

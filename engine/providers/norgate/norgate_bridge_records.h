#pragma once
// The records that cross between the engine and the Norgate bridge library, and the signature
// of every bridge function. The bridge library includes this header too, so both sides agree on
// every byte: the layouts below are fixed (little-endian, 64-bit pointers). A "text" slot is one
// pointer to a CString that the record owns; the record gives every text an empty value when it
// is made, and the bridge assigns through the pointer. Arrays the bridge hands over (membership
// buffers, index lists, members, member dates) are allocated with new[] and freed by the engine.

#include <cstddef>
#include <cstdint>
#include <map>

#include "platform/win/cstring.h"

// One owned text slot: exactly one pointer wide.
class CNorgateText {
  public:
    CNorgateText() : text_(new CString()) {}
    ~CNorgateText() { delete text_; }
    CNorgateText(const CNorgateText&) = delete;
    CNorgateText& operator=(const CNorgateText&) = delete;
    CString& operator*() const { return *text_; }
    CString* operator->() const { return text_; }
    CString* Get() const { return text_; }

  private:
    CString* text_;
};
static_assert(sizeof(CNorgateText) == 8);

// One index membership of an asset, as the bridge lists it with the asset.
struct CNorgateMembership {
    std::int32_t indexAssetId = 0;
    std::int32_t startDate = 0;
    std::int32_t endDate = 0;
    std::uint8_t matched = 0;
    std::uint8_t padding[3] = {};
};
static_assert(sizeof(CNorgateMembership) == 16);

// One asset of a Norgate database, filled by bridge_GetAssetInfoByCount.
struct CNorgateAssetInfo {
    CNorgateAssetInfo() = default;
    ~CNorgateAssetInfo() { delete[] memberships; }
    CNorgateAssetInfo(const CNorgateAssetInfo&) = delete;
    CNorgateAssetInfo& operator=(const CNorgateAssetInfo&) = delete;

    CNorgateText symbol;
    std::int32_t assetId = 0;
    std::int32_t assetTypeId = 0;
    CNorgateText name;
    CNorgateText description;
    std::int32_t databaseValue = 0;
    std::int32_t padding1 = 0;
    CNorgateText exchange;
    double gics = 0.0;
    std::int32_t statusCode = 0;
    std::int32_t padding2 = 0;
    CNorgateText currency;
    CNorgateText descriptionAbbr;
    std::int32_t assetDetailType = 0;
    std::int32_t padding3 = 0;
    double dividendRate = 0.0;
    double eps = 0.0;
    double frankedPct = 0.0;
    std::int32_t expiryDate = 0;
    std::int32_t padding4 = 0;
    double exercisePrice = 0.0;
    CNorgateText exerciseType;
    std::int32_t sharesPerContract = 0;
    std::int32_t padding5 = 0;
    double faceValue = 0.0;
    double interestRate = 0.0;
    double issue = 0.0;
    std::int32_t firstDate = 0;
    std::int32_t lastDate = 0;
    std::int32_t recordCountDay = 0;
    std::int32_t membershipCount = 0;
    std::int64_t reserved = 0;
    CNorgateMembership* memberships = nullptr;  // membershipCount entries or null; freed here
    std::int32_t matchedMemberships = 0;
    std::int32_t padding6 = 0;
    double priceUpdateTime = 0.0;
    std::uint8_t requestCounts = 0;  // 1 asks the bridge for record counts and last dates
    std::uint8_t padding7[7] = {};
};
static_assert(sizeof(CNorgateAssetInfo) == 224);
static_assert(offsetof(CNorgateAssetInfo, exchange) == 40);
static_assert(offsetof(CNorgateAssetInfo, currency) == 64);
static_assert(offsetof(CNorgateAssetInfo, exercisePrice) == 120);
static_assert(offsetof(CNorgateAssetInfo, firstDate) == 168);
static_assert(offsetof(CNorgateAssetInfo, memberships) == 192);
static_assert(offsetof(CNorgateAssetInfo, priceUpdateTime) == 208);
static_assert(offsetof(CNorgateAssetInfo, requestCounts) == 216);

// One member of an index list; its membership dates are filled on demand by
// bridge_GetConstitMemberDateInfo.
struct CNorgateIndexMember {
    CNorgateIndexMember() = default;
    ~CNorgateIndexMember() { delete[] dates; }
    CNorgateIndexMember(const CNorgateIndexMember&) = delete;
    CNorgateIndexMember& operator=(const CNorgateIndexMember&) = delete;

    std::int32_t assetId = 0;
    std::int32_t padding1 = 0;
    CNorgateText symbol;
    CNorgateText unread;
    std::int32_t* dates = nullptr;  // ascending whole-day serial numbers
    std::int32_t dateCount = 0;
    std::int32_t lastRemoval = 0;
    std::int32_t lastAddition = 0;
    std::int32_t padding2 = 0;
    std::int32_t firstAddition = 0;
    std::int32_t padding3[2] = {};
    std::int32_t spanFirst = 0;
    std::int32_t spanLast = 0;
    std::int32_t padding4 = 0;
};
static_assert(sizeof(CNorgateIndexMember) == 72);
static_assert(offsetof(CNorgateIndexMember, dates) == 24);
static_assert(offsetof(CNorgateIndexMember, firstAddition) == 48);
static_assert(offsetof(CNorgateIndexMember, spanFirst) == 60);
static_assert(offsetof(CNorgateIndexMember, spanLast) == 64);

// One index with its members: the current members, or the members over time.
struct CNorgateIndexList {
    CNorgateIndexList() = default;
    ~CNorgateIndexList() { delete[] members; }
    CNorgateIndexList(const CNorgateIndexList&) = delete;
    CNorgateIndexList& operator=(const CNorgateIndexList&) = delete;

    CNorgateText unread1;
    CNorgateText unread2;
    CNorgateText unread3;
    std::int32_t memberCount = 0;
    std::int32_t padding1 = 0;
    CNorgateIndexMember* members = nullptr;
    std::int32_t indexAssetId = 0;
    std::int32_t padding2 = 0;
    CNorgateText symbol;
    std::int32_t memberKind = -1;  // database kind of the members: 2, 4, 14; -1 none
    std::uint8_t currentList = 0;  // 1: the current members; 0: the members over time
    std::uint8_t padding3[3] = {};
};
static_assert(sizeof(CNorgateIndexList) == 64);
static_assert(offsetof(CNorgateIndexList, members) == 32);
static_assert(offsetof(CNorgateIndexList, symbol) == 48);
static_assert(offsetof(CNorgateIndexList, currentList) == 60);

// A classification entry of the GICS/ICB list; kept and released, not read.
struct CGicsIcb {
    CString first;
    CString second;
    std::int32_t a = 0;
    std::int32_t b = 0;
};

// The reference lists the bridge hands out once per run (filled by bridge_GetTypeLists). The
// maps are this platform's; only the field order and the 39 known-index slots are shared.
class CNorgateTypeLists {
  public:
    static constexpr int kKnownIndexCount = 39;
    static const wchar_t* const kKnownIndexSymbols[kKnownIndexCount];

    CNorgateTypeLists() = default;
    ~CNorgateTypeLists() { delete[] indexLists; }
    CNorgateTypeLists(const CNorgateTypeLists&) = delete;
    CNorgateTypeLists& operator=(const CNorgateTypeLists&) = delete;

    // Points each known symbol at its dated list (current lists and lists without a member
    // kind never qualify); a later list of the same symbol wins.
    void BindKnownIndexes();
    // The dated list bound to that symbol (exact, case-sensitive), or null.
    CNorgateIndexList* FindIndexList(const CString& symbol) const;
    // The name under the id, or null.
    static const CString* Lookup(const std::map<std::int32_t, CString>& map, std::int32_t id);

    std::map<std::int32_t, CString> assetTypes;
    std::map<std::int32_t, CString> splitTypes;
    std::map<std::int32_t, CString> dividendTypes;
    std::map<std::int32_t, CString> fourthList;
    std::map<std::int32_t, CGicsIcb> gicsIcb;
    std::int32_t indexListCount = 0;
    CNorgateIndexList* indexLists = nullptr;  // indexListCount lists, new[] by the bridge
    CNorgateIndexList* knownIndexes[kKnownIndexCount] = {};
};

// What the engine hands to a synchronous history request: the bridge fills the bars; the
// engine writes the symbol's name and exchange into the two texts first.
struct CNorgateBar {
    double date = 0.0;  // OLE date
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
    double volume = 0.0;
};

struct CNorgateBarContainer {
    CNorgateBarContainer() = default;
    ~CNorgateBarContainer() { delete[] bars; }
    CNorgateBarContainer(const CNorgateBarContainer&) = delete;
    CNorgateBarContainer& operator=(const CNorgateBarContainer&) = delete;

    CNorgateText name;
    CNorgateText exchange;
    std::int32_t count = 0;
    std::int32_t padding = 0;
    CNorgateBar* bars = nullptr;  // count bars, oldest first, new[] by the bridge
};

// What the engine hands to bridge_GetHistoricDataRequestThread: the bridge reads the symbol,
// period and source id through the state and answers later through its result functions. Both
// pointers stay the caller's; the bridge copies what it needs during the call.
struct CNorgateRequestState {
    CNorgateText symbol;
    std::int32_t sourceId = 0;
    std::int32_t period = L'D';
};

struct CNorgateThreadedRequest {
    CNorgateBarContainer* bars = nullptr;
    CNorgateRequestState* state = nullptr;
    std::int32_t adjustment = 0;  // 0 splits only, 1 splits and dividends, 2 none
    std::int32_t padding = 0;     // 0 none, 1 market days, 2 week days, 3 all days
    std::int32_t kind = 0;        // Norgate database kind
    std::int32_t assetId = -1;    // -1: the symbol is not in the table
};
static_assert(sizeof(CNorgateThreadedRequest) == 32);

// The two texts of an asset's summary.
struct CNorgateSummaryText {
    std::int32_t assetId = 0;
    std::int32_t padding = 0;
    CNorgateText first;
    CNorgateText second;
};

// The bridge functions as the engine calls them (booleans are 32-bit, non-zero true).
extern "C" {
using NorgateTestConnectionFn = void(CString* text);
using NorgateIsInitialisedFn = std::int32_t();
using NorgateGetTypeListsFn = void(CNorgateTypeLists* lists);
using NorgateIsDataBaseAvailableFn = std::int32_t(std::int32_t kind, std::int32_t* assetCount);
using NorgateLastUpdateTimeFn = double(std::int32_t kind);
using NorgateAssetInfoByCountFn = void(CNorgateAssetInfo* info, std::int32_t index, std::int32_t kind);
using NorgateFundamentalDataFn = void(std::int32_t assetId, const CString* field, double* value,
                                      std::int32_t kind);
using NorgateAssetSummaryFn = void(std::int32_t assetId, CNorgateSummaryText* summary, std::int32_t kind);
using NorgateHistoricDataRequestFn = std::int32_t(std::int32_t assetId, std::int32_t period,
                                                  std::int32_t kind, CNorgateBarContainer* bars,
                                                  std::int32_t adjustment, std::int32_t padding);
using NorgateConstitMemberDateInfoFn = void(CNorgateIndexMember* member, const CString* indexSymbol);
using NorgateLastDateFn = std::int32_t(std::int32_t assetId, std::int32_t kind);
using NorgateHistoricDataRequestThreadFn = void(CNorgateThreadedRequest* request);
using NorgateIsThreadFreeFn = std::int32_t();
}

/*
 * Defines the EODHD-layout tables and the sets of them that belong to database kinds 4 to 7. A set
 * member pairs a table name with a maker function, and the framework receives its own list of
 * argument-free functions that look the member up by kind and index when called. Because of that
 * late look-up, a replaced set can reuse the same functions. Built-in sets are registered once,
 * and a replacement is always registered after them.
 */
#include "engine/fundamentals/eodhd_tables.h"

#include <cwchar>
#include <map>
#include <mutex>
#include <vector>

#include "engine/database/table_fundamentals_profile.h"
#include "engine/database/table_set.h"
#include "engine/settings/global_options.h"
#include "platform/win/window.h"

CVDBTableEODHDLayout::CVDBTableEODHDLayout(CVDBDatabase* owner, const CEODHDLayout& layout,
                                           const wchar_t* tableName)
    : CVDBTableBase(owner, tableName), layout_(layout), name_(tableName) {
    // Runs in the constructor body, when layout_ and name_ are already set; CreateSchema reads
    // both.
    CreateSchema();
}

void CVDBTableEODHDLayout::CreateSchema() {
    layout_.Declare(GetSchema(), name_);
    BindSchema();
    // Tables keyed by date find their rows by column 0 and order them by column 1, which is what
    // date-ordered loading rests on. Other layouts keep the base's settings.
    if (layout_.keyedByDate) {
        SetKeyColumn(0);
        SetOrderColumn(1);
    }
}

// The flag is set before the window is looked up, so a call made while there is no window still
// uses up the single notification. The return value does not depend on the notification: it is
// true only when both arguments are.
bool CVDBTableEODHDMaster::NotifyWindowOnce(bool stop, bool historicalsClosed) {
    if (!windowNotified) {
        windowNotified = true;
        const CGlobalOptions* options = GetGlobalOptions();
        if (HWND window = options ? options->GetEngineWindow() : nullptr)
            PostMessage(window, kEODHDRequeryMessage, 1, 0);
    }
    return stop && historicalsClosed;
}

namespace {
// Any kind other than the quarterly code selects the yearly name. With quarterly 'b', kind 'b'
// gives tableName and kind 'B' gives yearlyTableName.
const wchar_t* StatementTableName(const CEODHDLayout& layout, std::int32_t periodKind, wchar_t quarterly) {
    return periodKind == quarterly ? layout.tableName : layout.yearlyTableName;
}
}  // namespace

// The name is worked out from the parameters because the base is built first, before periodKind_
// has a value.
CVDBTableStatement::CVDBTableStatement(CVDBDatabase* owner, const CEODHDLayout& layout,
                                       std::int32_t periodKind, wchar_t quarterly)
    : CVDBTableEODHDLayout(owner, layout, StatementTableName(layout, periodKind, quarterly)),
      periodKind_(periodKind) {}

namespace {

template <class Table>
std::unique_ptr<CVDBTableBase> Make(CVDBDatabase* owner) {
    return std::make_unique<Table>(owner);
}
// Carrying the period kind as a template argument gives the quarterly and yearly makers the same
// plain signature as Make, so both fit the member's function pointer.
template <class Table, std::int32_t kKind>
std::unique_ptr<CVDBTableBase> MakeStatement(CVDBDatabase* owner) {
    return std::make_unique<Table>(owner, kKind);
}

constexpr CEODHDTableSetMember kMaster{L"EODHDMaster", &Make<CVDBTableEODHDMaster>};
constexpr CEODHDTableSetMember kSymbols{L"EODHDSymbols", &Make<CVDBTableHistEODHDSymbols>};
constexpr CEODHDTableSetMember kEarnings{L"EODHDEarnings", &Make<CVDBTableHistEODHDEarnings>};
constexpr CEODHDTableSetMember kEarningsY{L"EODHDEarnings_Y", &Make<CVDBTableHistEODHDEarnings_Y>};
constexpr CEODHDTableSetMember kTrend{L"EODHDEarnings_Trend", &Make<CVDBTableHistEODHDEarningsTrend>};
constexpr CEODHDTableSetMember kOther{L"EODHDOther", &Make<CVDBTableEODHDOther>};
// The letter is the period kind handed to the table's constructor: lower case goes with the _Q
// names and upper case with the _Y names. Name and letter have to agree.
constexpr CEODHDTableSetMember kBalanceQ{L"BalanceSheet_Q", &MakeStatement<CVDBTableBalanceSheet, 'b'>};
constexpr CEODHDTableSetMember kBalanceY{L"BalanceSheet_Y", &MakeStatement<CVDBTableBalanceSheet, 'B'>};
constexpr CEODHDTableSetMember kIncomeQ{L"IncomeStatement_Q", &MakeStatement<CVDBTableIncomeStatement, 't'>};
constexpr CEODHDTableSetMember kIncomeY{L"IncomeStatement_Y", &MakeStatement<CVDBTableIncomeStatement, 'T'>};
constexpr CEODHDTableSetMember kCashQ{L"CashFlow_Q", &MakeStatement<CVDBTableCashFlow, 'c'>};
constexpr CEODHDTableSetMember kCashY{L"CashFlow_Y", &MakeStatement<CVDBTableCashFlow, 'C'>};
constexpr CEODHDTableSetMember kShortInterest{L"ShortInterest", &Make<CVDBTableShortInterest>};
constexpr CEODHDTableSetMember kOptionDate{L"OptionDate", &Make<CVDBTableEODHDOptionDate>};
constexpr CEODHDTableSetMember kOptionSymbols{L"OptionSymbols", &Make<CVDBTableEODHDOptionSymbols>};
constexpr CEODHDTableSetMember kConstituents{L"Constituents", &Make<CVDBTableEODHDConstituents>};
constexpr CEODHDTableSetMember kConstituentsHistoric{L"Constituents_Historic",
                                                     &Make<CVDBTableEODHDConstituentsHistoric>};
constexpr CEODHDTableSetMember kBulk{L"Bulk_Historic", &Make<CVDBTableHistoricBulk>};
constexpr CEODHDTableSetMember kDividends{L"Dividends", &Make<CVDBTableEODHDDividends>};
constexpr CEODHDTableSetMember kInsider{L"InsiderTransactions", &Make<CVDBTableInsiderTransactions>};
constexpr CEODHDTableSetMember kMarketCap{L"MarketCap", &Make<CVDBTableMarketCap>};
constexpr CEODHDTableSetMember kSummary{L"Summary", &Make<CVDBTableSummary>};
constexpr CEODHDTableSetMember kHistStats{L"HistStats", &Make<CVDBTableHistStats>};

// The FMP database's own tables (its master and symbol tables, splits, estimates, ratings,
// metrics, ratios and growth) join its set with the FMP data.
// clang-format off
const CEODHDTableSetMember kEODHDSet[] = {
    kMaster, kSymbols, kEarnings, kEarningsY, kTrend, kSummary, kHistStats, kOther, kBalanceQ, kBalanceY, kIncomeQ,
    kIncomeY, kCashQ, kCashY, kShortInterest, kOptionDate, kOptionSymbols, kConstituents, kConstituentsHistoric,
    kBulk, kDividends, kInsider, kMarketCap};
const CEODHDTableSetMember kFMPSet[] = {
    kSummary, kBalanceQ, kBalanceY, kIncomeQ, kIncomeY, kCashQ, kCashY, kDividends, kHistStats, kBulk, kEarnings,
    kInsider, kMarketCap};
const CEODHDTableSetMember kSchwabSet[] = {kSymbols, kEarnings, kOptionDate, kOptionSymbols};
const CEODHDTableSetMember kTradierSet[] = {
    kSymbols, kBalanceQ, kBalanceY, kIncomeQ, kIncomeY, kCashQ, kCashY, kEarnings, kOptionDate, kOptionSymbols};
// clang-format on

// The framework's creation step builds declaration-only wrappers without arguments.
template <std::int32_t kKind, size_t kIndex>
std::unique_ptr<CVDBTableBase> DeclareMember() {
    // The set is looked up at call time, not at registration, so after a replacement the same
    // function makes the new member at that index. The index is not checked here; the registered
    // list must be no longer than the set.
    return EODHDTablesOfKind(kKind)[kIndex].make(nullptr);
}

template <std::int32_t kKind, size_t... kIndexes>
std::vector<TableSetMember> MembersOf(std::index_sequence<kIndexes...>) {
    // Expands to one function pointer per index: four indexes for kind 6 give DeclareMember<6, 0>
    // to DeclareMember<6, 3>.
    return {&DeclareMember<kKind, kIndexes>...};
}

// The framework takes plain functions; a replaced set uses the first of these per table.
constexpr size_t kMaxReplacedSetSize = 40;

// A function-local static is built on first use, so the map is ready even when called during
// static initialisation.
std::map<std::int32_t, std::vector<CEODHDTableSetMember>>& ReplacedSets() {
    static std::map<std::int32_t, std::vector<CEODHDTableSetMember>> sets;
    return sets;
}

template <std::int32_t kKind>
void RegisterReplacedSet() {
    // Template indexes must be known at compile time while the new set's size is not, so all 40
    // functions are listed and the list is then cut. A set of 3 keeps indexes 0 to 2.
    std::vector<TableSetMember> members = MembersOf<kKind>(std::make_index_sequence<kMaxReplacedSetSize>());
    // Takes its size from the replaced set, which must therefore be in ReplacedSets before this
    // runs.
    members.resize(EODHDTablesOfKind(kKind).size());
    RegisterTableSetOfKind(kKind, std::move(members));
}

}  // namespace

// Searches the built-in EODHD and FMP sets and ignores replacements. The comparison is exact,
// including case, and null means no such table. The pointer refers to a static array, so it stays
// valid and must not be freed.
const CEODHDTableSetMember* FindEODHDTableSetMember(const wchar_t* name) {
    for (std::span<const CEODHDTableSetMember> set :
         {std::span<const CEODHDTableSetMember>(kEODHDSet), std::span<const CEODHDTableSetMember>(kFMPSet)})
        for (const CEODHDTableSetMember& member : set)
            if (std::wcscmp(member.name, name) == 0) return &member;
    return nullptr;
}

void ReplaceEODHDTableSetOfKind(std::int32_t kind, std::vector<CEODHDTableSetMember> members) {
    // Members past the 40th are dropped, since there is no function to declare them.
    if (members.size() > kMaxReplacedSetSize) members.resize(kMaxReplacedSetSize);
    // The built-in sets must be registered first. Otherwise a later first call of
    // RegisterEODHDTableSets would put the built-in list back over the replacement.
    RegisterEODHDTableSets();
    ReplacedSets()[kind] = std::move(members);
    // The switch turns the runtime kind into a template argument. For other kinds the set is kept
    // for EODHDTablesOfKind but not registered with the framework.
    switch (kind) {
        case 4:
            return RegisterReplacedSet<4>();
        case 5:
            return RegisterReplacedSet<5>();
        case 6:
            return RegisterReplacedSet<6>();
        case 7:
            return RegisterReplacedSet<7>();
        default:
            return;
    }
}

// A replacement wins over the built-in set, and an unknown kind gives an empty span. The span of a
// replaced set views the stored vector, so replacing that kind again invalidates it.
std::span<const CEODHDTableSetMember> EODHDTablesOfKind(std::int32_t kind) {
    if (auto replaced = ReplacedSets().find(kind); replaced != ReplacedSets().end()) return replaced->second;
    switch (kind) {
        case 4:
            return kEODHDSet;
        case 5:
            return kFMPSet;
        case 6:
            return kSchwabSet;
        case 7:
            return kTradierSet;
        default:
            return {};
    }
}

// May be called repeatedly and from several threads; the registration runs once. The index counts
// come from the arrays themselves, so adding a member to a set needs no change here.
void RegisterEODHDTableSets() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterTableSetOfKind(4, MembersOf<4>(std::make_index_sequence<std::size(kEODHDSet)>()));
        RegisterTableSetOfKind(5, MembersOf<5>(std::make_index_sequence<std::size(kFMPSet)>()));
        RegisterTableSetOfKind(6, MembersOf<6>(std::make_index_sequence<std::size(kSchwabSet)>()));
        RegisterTableSetOfKind(7, MembersOf<7>(std::make_index_sequence<std::size(kTradierSet)>()));
    });
}

/*
 * Turns parsed Tradier JSON answers into bars, quotes, corporate data and option chains. A reader
 * steps through the outer levels of an answer by member name, hands the lists inside to
 * ForEachEntry or ForEachValue, and builds records from the entries. Where a record goes depends
 * on the request: its bar set, its corporate data, its current expiry, or the chains that the
 * Tradier holder shares. The shared chains are used under ChainGuard. The option chain reader
 * compares strikes with the underlying quote stored by the quote reader, so that quote has to be
 * read first for the in-the-money flags to be set.
 */
#include "engine/providers/tradier/tradier_readers.h"

#include <algorithm>
#include <mutex>

#include "engine/brokers/option_chains.h"
#include "engine/core/date_helpers.h"
#include "engine/core/json_item.h"
#include "engine/model/bars/historic_bar_set.h"
#include "engine/providers/tradier/tradier_corporate_data.h"
#include "engine/providers/tradier/tradier_financials.h"
#include "engine/providers/tradier/tradier_info.h"
#include "engine/providers/tradier/tradier_json_lists.h"
#include "engine/providers/tradier/tradier_request.h"

namespace {

using jov::tradier::ForEachEntry;
using jov::tradier::ForEachValue;

// The first member of a fresh item over the current member's value.
bool FirstMemberIs(const CJsonItem& item, const wchar_t* name) {
    // hasCurrent is tested first, so an empty object gives false and IsNamed is not asked about a
    // member that does not exist.
    return item.hasCurrent && item.IsNamed(name);
}

// The fundamentals answers: an array with one element per requested symbol (only the first is
// read, as one symbol is asked at a time), each with "results" whose "tables" carry the data.
// `readTable` gets each member of every "tables" object.
template <typename ReadTable>
void ForEachFundamentalsTable(CJsonItem& root, ReadTable readTable) {
    // firstElement owns the child that element points to, so it has to outlive the loop below.
    // With an object at the root, element points at root itself and firstElement stays empty.
    std::unique_ptr<CJsonItem> firstElement;
    CJsonItem* element = &root;
    if (root.isArray) {
        root.Reset();
        // An empty array, or a first element that is not an object, ends the call without
        // readTable being run.
        if (!root.hasCurrent) return;
        firstElement = root.GetChild();
        if (!firstElement || !firstElement->value || !firstElement->value->IsObject()) return;
        element = firstElement.get();
    }
    for (element->Reset(); element->hasCurrent; element->Next()) {
        if (!element->IsNamed(L"results")) continue;
        auto readResult = [&](CJsonItem& result) {
            for (; result.hasCurrent; result.Next()) {
                if (!result.IsNamed(L"tables")) continue;
                std::unique_ptr<CJsonItem> tables = result.GetChild();
                // A null or non-object "tables" value is passed over, and the walk goes on with
                // the next member of the same result.
                if (!tables || !tables->value || !tables->value->IsObject()) continue;
                for (; tables->hasCurrent; tables->Next()) readTable(*tables);
            }
        };
        ForEachEntry(*element, readResult);
    }
}

// Tradier's corporate actions answer keys its splits by their ex-dates: "stock_splits" is an
// object whose members are the splits, in ex-date order. A split object itself (its members plain
// values) and an array of splits are read as any other list.
template <typename Use>
void ForEachSplit(const CJsonItem& table, Use use) {
    const rapidjson::Value* value = table.Current();
    // The first member's value decides the shape for the whole object. Two members whose first
    // holds an object are taken as two splits, one per round of the loop below; a first member
    // holding a number or text means that the object is itself a split. MemberCount is tested
    // before MemberBegin is read, because an empty object has no first member.
    const bool keyedByDate =
        value && value->IsObject() && value->MemberCount() > 0 && value->MemberBegin()->value.IsObject();
    if (!keyedByDate) return ForEachEntry(table, use);
    for (std::unique_ptr<CJsonItem> splits = table.GetChild(); splits && splits->hasCurrent; splits->Next())
        ForEachEntry(*splits, use);
}

// Does not take the lock itself, so the caller keeps a ChainGuard for as long as it uses the
// returned pointer. The chain stays with the holder. Without a holder the result is null, which
// callers have to test.
COptionInfoByRoot* ChainOf(const CString& symbol, bool create) {
    CTradierInfo* holder = GetTradierHolder();
    return holder ? holder->OptionRoots().FindOrAdd(symbol, create) : nullptr;
}

// Null without a holder; ChainOf then finds no chain either, so there is nothing to protect.
std::mutex* ChainLock() {
    CTradierInfo* holder = GetTradierHolder();
    return holder ? &holder->OptionRoots().Lock() : nullptr;
}

// Holds the chains' lock when a holder exists.
class ChainGuard {
  public:
    // The mutex is looked up once and kept, so the destructor unlocks the same one that was locked
    // here. A std::mutex must not be locked twice by one thread, so no guard may be created inside
    // the scope of another.
    ChainGuard() : lock_(ChainLock()) {
        if (lock_) lock_->lock();
    }
    ~ChainGuard() {
        if (lock_) lock_->unlock();
    }
    // A copy would unlock the same mutex a second time.
    ChainGuard(const ChainGuard&) = delete;
    ChainGuard& operator=(const ChainGuard&) = delete;

  private:
    std::mutex* lock_;
};

}  // namespace

// The kind decides where the quote goes: kUnderlyingQuote puts it into the symbol's chain,
// creating the chain if needed, and another kind puts it into the request's corporate data when
// there is one.
bool ReadTradierQuoteAnswer(CTradierSimpleRequest& request, CJsonItem& root, std::int32_t kind) {
    if (!FirstMemberIs(root, L"quotes")) return true;
    std::unique_ptr<CJsonItem> quotes = root.GetChild();
    if (!quotes) return true;
    if (FirstMemberIs(*quotes, L"quote")) {
        std::unique_ptr<CJsonItem> body = quotes->GetChild();
        if (!body) return true;
        // The record's constructor reads nothing when hasCurrent is false, so a quote that is null
        // or an array gives a record without values instead of misread members. That record is
        // still stored below and takes the place of the previous one.
        if (!body->value || !body->value->IsObject()) body->hasCurrent = false;
        // Built before the guard is taken, which keeps the reading of the JSON out of the locked
        // section.
        auto quote = std::make_unique<CRawQuoteTradier>(*body);
        if (kind == CTradierSimpleRequest::kUnderlyingQuote) {
            ChainGuard guard;
            if (COptionInfoByRoot* chain = ChainOf(request.symbol, true))
                chain->tradierUnderlying = std::move(quote);
        } else if (request.corporateData) {
            request.corporateData->quote = std::move(quote);
        }
    } else if (FirstMemberIs(*quotes, L"unmatched_symbols")) {
        // The answer names the symbol as unmatched instead of quoting it; the flag lets users of
        // the bar set tell a wrong symbol from one that merely has no bars.
        if (request.barSet) request.barSet->InvalidSymbol = true;
    }
    return true;
}

bool ReadTradierDividendsAnswer(CTradierSimpleRequest& request, CJsonItem& root) {
    if (!request.corporateData) return true;
    auto& dividends = request.corporateData->dividends;
    ForEachFundamentalsTable(root, [&](CJsonItem& table) {
        if (!table.IsNamed(L"cash_dividends")) return;
        const rapidjson::Value* value = table.Current();
        if (!value || value->IsNull()) return;
        // A lone dividend comes as an object instead of an array. It is put at the front of the
        // list, while the place of an array's entries is left to InsertTradierDividend.
        if (value->IsObject()) {
            std::unique_ptr<CJsonItem> entry = table.GetChild();
            dividends.push_front(std::make_unique<CRawQuoteTradierDividend>(*entry));
            return;
        }
        ForEachEntry(table, [&](CJsonItem& entry) {
            InsertTradierDividend(dividends, std::make_unique<CRawQuoteTradierDividend>(entry));
        });
    });
    return true;
}

bool ReadTradierCorporateActionsAnswer(CTradierSimpleRequest& request, CJsonItem& root) {
    if (!request.corporateData) return true;
    ForEachFundamentalsTable(root, [&](CJsonItem& table) {
        if (!table.IsNamed(L"stock_splits")) return;
        ForEachSplit(table, [&](CJsonItem& entry) {
            // Appended, so the splits keep the order of the answer: entries a, b, c are stored as
            // a, b, c.
            request.corporateData->splits.push_back(std::make_unique<CRawQuoteTradierSplit>(entry));
        });
    });
    return true;
}

bool ReadTradierCalendarsAnswer(CTradierSimpleRequest& request, CJsonItem& root) {
    if (!request.corporateData) return true;
    ForEachFundamentalsTable(root, [&](CJsonItem& table) {
        if (!table.IsNamed(L"corporate_calendars")) return;
        ForEachEntry(table, [&](CJsonItem& entry) {
            // Put in front, so the calendars end up in reverse: entries a, b, c of one answer are
            // stored as c, b, a.
            request.corporateData->calendars.push_front(
                std::make_unique<CRawQuoteTradierCorporateCalendar>(entry));
        });
    });
    return true;
}

// Fills the bar set from a daily, weekly or monthly history. The period member may sit under
// "history" or directly at the root, so level points at whichever object is to be searched. The
// gap is evaluated after the last bar, and also when the history is null or has no period member.
bool ReadTradierBarsAnswer(CTradierSimpleRequest& request, CJsonItem& root) {
    CHistoricBarSet* bars = request.barSet.get();
    if (!bars) return true;
    std::unique_ptr<CJsonItem> history;
    CJsonItem* level = &root;
    if (FirstMemberIs(root, L"history")) {
        const rapidjson::Value* value = root.Current();
        if (!value || value->IsNull()) {
            bars->EvaluateGap();
            return true;
        }
        history = root.GetChild();
        if (!history) return true;
        level = history.get();
    }
    if (level->hasCurrent &&
        (level->IsNamed(L"day") || level->IsNamed(L"week") || level->IsNamed(L"month"))) {
        // A bar without a member keeps the value of the bar before it.
        double open = 0, high = 0, low = 0, close = 0, volume = 0;
        CString date;
        // The values declared above live outside the lambda, which is what carries them from bar
        // to bar. If one bar closes at 10 and the next has no close, the next gets 10 as well; a
        // member missing from the very first bar counts as 0.
        ForEachEntry(*level, [&](CJsonItem& bar) {
            bool isNull = false;
            for (; bar.hasCurrent; bar.Next()) {
                if (bar.IsNamed(L"open"))
                    open = bar.GetDouble(isNull);
                else if (bar.IsNamed(L"high"))
                    high = bar.GetDouble(isNull);
                else if (bar.IsNamed(L"low"))
                    low = bar.GetDouble(isNull);
                else if (bar.IsNamed(L"close"))
                    close = bar.GetDouble(isNull);
                else if (bar.IsNamed(L"volume"))
                    volume = bar.GetDouble(isNull);
                else if (bar.IsNamed(L"date"))
                    date = bar.GetString(isNull);
            }
            auto made = std::make_unique<CHistoricBar>();
            made->Set(ParseDateText(date, CString()), open, high, low, close, volume, 0, 0);
            // The date has to be set before it can be aligned to the set's period, and the bar has
            // to be finished before AddBar takes it, as made is null after the move.
            made->AlignDateToPeriod(bars->Kind);
            bars->AddBar(std::move(made));
        });
    }
    bars->EvaluateGap();
    return true;
}

// Fills the bar set with intraday bars, one per time-and-sales entry. The list is accepted under
// "series" or directly at the root.
bool ReadTradierTimeSalesAnswer(CTradierSimpleRequest& request, CJsonItem& root) {
    CHistoricBarSet* bars = request.barSet.get();
    if (!bars) return true;
    std::unique_ptr<CJsonItem> series;
    CJsonItem* level = &root;
    if (FirstMemberIs(root, L"series")) {
        series = root.GetChild();
        if (!series) return true;
        level = series.get();
    }
    if (FirstMemberIs(*level, L"data")) {
        ForEachEntry(*level, [&](CJsonItem& entry) {
            const CRawQuoteTradierTimeSale sale(entry);
            auto bar = std::make_unique<CHistoricBar>();
            bar->Set(sale.dateTime, sale.open.value, sale.high.value, sale.low.value, sale.close.value,
                     sale.volume.value, 0, 0);
            bars->AddBar(std::move(bar));
        });
    }
    // These two run after the last AddBar, so they see the complete set; they also run when the
    // answer had no "data" member.
    bars->EvaluateGap();
    bars->AccumulateIntradayVolume();
    return true;
}

bool ReadTradierOptionLookupAnswer(CTradierSimpleRequest& request, CJsonItem& root) {
    // Held for the whole walk, because the shared chain is written deep inside the nested lambdas.
    ChainGuard guard;
    for (root.Reset(); root.hasCurrent; root.Next()) {
        if (!root.IsNamed(L"symbols")) continue;
        ForEachEntry(root, [&](CJsonItem& entry) {
            for (; entry.hasCurrent; entry.Next()) {
                if (!entry.IsNamed(L"options")) continue;
                // Looked up when an "options" member is met, so an answer without one creates no
                // chain.
                COptionInfoByRoot* chain = ChainOf(request.symbol, true);
                // Leaves the lambda for this entry, not the function.
                if (!chain) return;
                ForEachValue(entry, [&](const rapidjson::Value& option) {
                    bool isNull = false;
                    chain->optionSymbols.push_back(JsonValueString(&option, isNull));
                });
            }
        });
    }
    return true;
}

bool ReadTradierExpirationsAnswer(CTradierSimpleRequest& request, CJsonItem& root) {
    if (!FirstMemberIs(root, L"expirations")) return true;
    std::unique_ptr<CJsonItem> expirations = root.GetChild();
    if (!expirations || !expirations->value || expirations->value->IsNull()) return true;
    if (!FirstMemberIs(*expirations, L"expiration")) return true;
    // Taken after the checks above, so an answer without expirations neither waits for the lock
    // nor creates a chain.
    ChainGuard guard;
    COptionInfoByRoot* chain = ChainOf(request.symbol, true);
    if (!chain) return true;
    ForEachEntry(*expirations, [&](CJsonItem& entry) {
        // Declared inside the lambda, so a value missing from one expiration is not carried over
        // from the one before, unlike the prices in ReadTradierBarsAnswer.
        CString date, type;
        std::int32_t contractSize = 0;
        bool dateRead = false, sizeRead = false, typeRead = false, isNull = false;
        for (; entry.hasCurrent; entry.Next()) {
            if (!dateRead && entry.IsNamed(L"date")) {
                date = WithoutTabs(entry.GetString(isNull));
                dateRead = true;
            } else if (!sizeRead && entry.IsNamed(L"contract_size")) {
                contractSize = entry.GetInt(isNull);
                sizeRead = true;
            } else if (!typeRead && entry.IsNamed(L"expiration_type")) {
                type = WithoutTabs(entry.GetString(isNull));
                typeRead = true;
            } else if (entry.IsNamed(L"strikes")) {
                // The "strikes" member is what creates the expiry, from the date, size and type
                // read up to then. Those three therefore have to stand before it in the entry, and
                // an entry without "strikes" adds nothing to the chain.
                auto expiry = std::make_unique<COptionSymbolDate>(date);
                expiry->contractSize = static_cast<std::uint32_t>(contractSize);
                expiry->expirationType = type;
                std::unique_ptr<CJsonItem> strikes = entry.GetChild();
                // Without a "strike" list the expiry is still inserted, with no strikes in it.
                if (strikes && FirstMemberIs(*strikes, L"strike")) {
                    ForEachValue(*strikes, [&](const rapidjson::Value& strike) {
                        bool strikeNull = false;
                        expiry->strikes.push_back(JsonValueDouble(&strike, strikeNull));
                    });
                }
                chain->InsertOrReplace(std::move(expiry));
            }
        }
    });
    return true;
}

bool ReadTradierOptionChainAnswer(CTradierSimpleRequest& request, CJsonItem& root) {
    COptionSymbolDate* expiry = request.currentExpiry;
    if (!expiry) return true;
    // Held to the end, because underlying points into the shared chain and the quote reader could
    // otherwise replace that quote on another thread during the loop.
    ChainGuard guard;
    // No chain is created here: a missing one just means that no underlying price is known, and
    // inTheMoney then keeps its default of false.
    const COptionInfoByRoot* chain = ChainOf(request.symbol, false);
    const CRawQuoteTradier* underlying = chain ? chain->tradierUnderlying.get() : nullptr;
    if (FirstMemberIs(root, L"options")) {
        std::unique_ptr<CJsonItem> options = root.GetChild();
        if (options && FirstMemberIs(*options, L"option")) {
            ForEachEntry(*options, [&](CJsonItem& entry) {
                auto option = std::make_shared<CRawQuoteTradier>(entry);
                if (underlying) {
                    // With the underlying at 105, a 100 call is in the money (105 > 100) and a 100
                    // put is not. At exactly 100 neither is. A type other than "call" is compared
                    // as a put.
                    const double last = underlying->last.value;
                    option->inTheMoney = option->optionType.value == L"call" ? last > option->strike.value
                                                                             : last < option->strike.value;
                }
                expiry->tradierContracts.push_back(std::move(option));
            });
        }
    }
    // By strike, calls before puts: the order the option grids show.
    std::stable_sort(expiry->tradierContracts.begin(), expiry->tradierContracts.end(),
                     [](const auto& left, const auto& right) {
                         // The strike decides and the type breaks ties, since "call" sorts before
                         // "put": 105 put, 100 put, 100 call becomes 100 call, 100 put, 105 put.
                         if (left->strike.value != right->strike.value)
                             return left->strike.value < right->strike.value;
                         return left->optionType.value < right->optionType.value;
                     });
    // Covers the expiry's whole list, not just the contracts added by this answer, and runs even
    // when the answer added none.
    expiry->ComputeStatisticsOver(expiry->tradierContracts, [](const CRawQuoteTradier& contract) {
        return COptionContractFigures{contract.optionType.value == L"put", contract.volume.value,
                                      contract.openInterest.value, contract.strike.value};
    });
    return true;
}

bool ReadTradierFinancialsAnswer(CJsonItem& root) {
    if (!root.isArray) return true;
    for (root.Reset(); root.hasCurrent; root.Next()) {
        std::unique_ptr<CJsonItem> element = root.GetChild();
        // Elements that are not objects are skipped, since the record is read from an object's
        // members.
        if (element && element->value && element->value->IsObject())
            CRawQuoteTradierFinancials financials(*element);
    }
    return true;
}

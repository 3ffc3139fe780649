/*
 * Answers position requests from the brokers' in-memory account lists and rewrites the positions
 * and transactions tables from those same lists. HandleRequest picks who answers by source id, and
 * AnswerAllBrokers numbers positions across the brokers. RebuildPositionsTable works down through
 * WriteSourcePositions to WritePositionRow, which prices a holding through RequestQuoteSnapshot
 * and stores the result in the position itself, so sums must be taken after the row is written.
 * Quotes and history leave through the callbacks in routes_. The one handler lives in gHandler,
 * and GetPortfolioHandler returns null until InstallPortfolioHandler has run.
 */
#include "engine/brokers/portfolio_handler.h"

#include <cmath>

#include "common/client/request_array.h"
#include "common/settings/source_ids.h"
#include "engine/database/rec_positions.h"
#include "engine/settings/global_options.h"
#include "platform/com/variant.h"
#include "platform/win/clock.h"

namespace {

constexpr LONG kTotalPositions = 400008;
constexpr LONG kSourceOfPosition = 400009;
constexpr LONG kAccountOfPosition = 400010;
constexpr LONG kSymbolOfPosition = 400011;
// The cell of a request row that holds the position number, counted from 1 over the brokers in
// kCountOrder.
constexpr int kPositionNumberCell = 4;

// The order in which the rows over all brokers count positions.
constexpr std::int32_t kCountOrder[] = {3, 8, 14, 13};
// The order in which the positions table is written.
constexpr std::int32_t kWriteOrder[] = {14, 13, 3, 8};
// The brokers with transactions tables.
struct TransactionTable {
    std::int32_t sourceId;
    CPositionsDatabase::Broker table;
};
// Source 8 has no row here, so RebuildTransactionsTables passes it by.
constexpr TransactionTable kTransactionTables[] = {
    {14, CPositionsDatabase::kSchwab}, {13, CPositionsDatabase::kTradier}, {3, CPositionsDatabase::kETrade}};

// Has three uses: as a source name it means all brokers, as an account id all accounts, and as a
// symbol the positions plus cash.
constexpr wchar_t kAll[] = L"{All}";

// Any other variant type, such as an error or text answer, becomes 0, which the valuation takes as
// "no price known".
double NumberOf(const VARIANT& value) {
    if (value.vt == VT_I4) return value.lVal;
    if (value.vt == VT_R8) return value.dblVal;
    return 0;
}

// Without an options object the name is looked up in an empty source list, so callers need no null
// check of their own.
CString SourceNameOf(std::int32_t sourceId) {
    if (sourceId == -1) return kAll;
    CGlobalOptions* options = GetGlobalOptions();
    return options ? GetSourceName(options->GetRealtimeSourceList(), sourceId)
                   : GetSourceName(CSourceList(), sourceId);
}

// Flattens a position into the values of a table row. A null account leaves the account type
// unset, which is how the summary rows over several accounts are written.
CPositionRowValues RowValuesOf(const CPosition& position, const CAccountInfo* account) {
    CPositionRowValues values;
    if (account) {
        values.hasAccount = true;
        values.accountType = account->accountType;
    }
    values.quantity = position.quantity.value;
    values.purchasePrice = position.purchasePrice.value;
    values.fees = position.fees.value;
    values.cost = position.cost.value;
    values.lastPrice = position.lastPrice;
    values.value = position.value;
    values.gain = position.gain;
    values.gainPercent = position.gainPercent;
    values.dayGain = position.dayGain;
    values.dayGainPercent = position.dayGainPercent;
    values.symbolName = position.symbolName;
    values.cusip = position.cusip.value;
    values.averagePrice = position.averagePrice.value;
    values.longQuantity = position.longQuantity.value;
    values.instrumentId = position.instrumentId.value;
    values.instrumentType = position.assetType.value;
    values.dateAcquired = position.dateAcquired.value;
    return values;
}

// Owns the handler. The answerer registration and the snapshot callback hold plain pointers to it,
// so they must be cleared before it is replaced.
std::unique_ptr<CPortfolioHandler> gHandler;

}  // namespace

CSourceInfoBase* FindAccountHolder(std::int32_t sourceId) {
    CGlobalOptions* options = GetGlobalOptions();
    return options ? dynamic_cast<CSourceInfoBase*>(options->GetBrokerHolder(sourceId)) : nullptr;
}

// Returns a shared pointer that callers keep in a local variable for the whole walk, since the
// account and position pointers taken from the list live only as long as it does.
std::shared_ptr<CAccountList> CPortfolioHandler::CurrentList(std::int32_t sourceId) const {
    CSourceInfoBase* holder = routes_.holder ? routes_.holder(sourceId) : nullptr;
    return holder ? holder->GetCurrentAccounts() : nullptr;
}

void CPortfolioHandler::HandleRequest(CRequestArray& request) {
    std::int32_t source = request.GetSourceId();
    // Source 0 stands for the default source. It is resolved before the switch, so the default may
    // itself be a broker or kAllBrokers.
    if (source == 0 && routes_.defaultSource) source = routes_.defaultSource();
    switch (source) {
        case kAllBrokers:
            AnswerAllBrokers(request);
            return;
        case 3:
        case 8:
        case 13:
        case 14:
            if (auto list = CurrentList(source)) list->AnswerRequest(request);
            return;
        case 4:
            request.SetStatus(kStatusSourceRefused);
            return;
        case 11:
            if (routes_.dayQuote) routes_.dayQuote(request);
            return;
        default:
            // The error is set before the day-quote route gets the request, so it stands when no
            // such route is installed.
            request.SetStatus(kStatusError);
            if (routes_.dayQuote) routes_.dayQuote(request);
            return;
    }
}

// Treats the positions of all brokers as one sequence: brokers in kCountOrder, then accounts, then
// positions in list order. Changing that order changes which position a given number names.
void CPortfolioHandler::AnswerAllBrokers(CRequestArray& request) const {
    struct Broker {
        std::int32_t sourceId;
        std::shared_ptr<CAccountList> list;
    };
    // The lists are fetched once, so the total and the later walks count the same data even if a
    // broker refreshes meanwhile. A broker without a list keeps a null entry that the walk skips.
    std::vector<Broker> brokers;
    int total = 0;
    for (std::int32_t sourceId : kCountOrder) {
        brokers.push_back({sourceId, CurrentList(sourceId)});
        if (brokers.back().list) total += brokers.back().list->CountPositions();
    }
    // Rows count from 1, and field id -1 marks the end of the request. An unknown field or a
    // number out of range fails its own row while the other rows are still answered.
    for (LONG row = 1;; ++row) {
        const LONG field = request.GetFieldId(row);
        if (field == -1) break;
        if (field == kTotalPositions) {
            request.SetAnswerNumber(row, total);
            continue;
        }
        if (field != kSourceOfPosition && field != kAccountOfPosition && field != kSymbolOfPosition) {
            request.SetAnswerShort(row, kStatusError);
            continue;
        }
        // The sign is ignored and 0 means the first position, so -3 reads as 3. With no positions
        // at all, even 1 exceeds the total and is out of range.
        long number = std::labs(static_cast<long>(request.GetCellInt(row, kPositionNumberCell)));
        if (number == 0) number = 1;
        if (number > total) {
            request.SetAnswerShort(row, kStatusOutOfRange);
            continue;
        }
        // Counts down whole accounts until the number falls inside one. With 2 positions at source
        // 3 and accounts of 3 and 4 positions at source 14, number 6 goes 6, 4, 1 and names the
        // first position of the second account.
        long left = number;
        for (const Broker& broker : brokers) {
            if (!broker.list) continue;
            for (int a = 0; a < broker.list->CountAccounts() && left > 0; ++a) {
                const CAccountInfo* account = broker.list->AccountAt(a);
                if (left > account->CountPositions()) {
                    left -= account->CountPositions();
                    continue;
                }
                const CPosition* position = account->PositionAt(static_cast<int>(left - 1));
                // Zero is the mark that the row is answered; it ends both the account loop and the
                // broker loop.
                left = 0;
                if (field == kSourceOfPosition)
                    request.SetAnswerText(row, broker.list->GetSourceName());
                else if (field == kAccountOfPosition)
                    request.SetAnswerText(row, account->accountId);
                else
                    request.SetAnswerText(row, position->symbol);
            }
            if (left == 0) break;
        }
    }
}

// Does two jobs: with ask it fetches a quote, and with or without ask it requests daily history.
// The outputs are cleared first, so they hold 0 and an empty name on each path that finds no
// quote.
double CPortfolioHandler::RequestQuoteSnapshot(std::int32_t sourceId, const CString& symbol, bool ask,
                                               double& open, double& previousClose, CString& name) const {
    open = 0;
    previousClose = 0;
    name.Empty();
    double last = 0;
    if (!routes_.route) return 0;
    if (ask) {
        CString clean = symbol;
        clean.Trim(L" \t\r\n");
        clean.MakeUpper();
        CRequestArray snapshot;
        // The row count must match the four fields added below, whose answers are read back by
        // position: last price, previous close, open and name.
        snapshot.SetRowCount(4);
        if (snapshot.CreateHeader(kRequestQuoteSnapshot, clean, sourceId, 0)) {
            for (LONG field : {100L, 114L, 102L, 112L}) snapshot.AddRow(field, 0);
            routes_.route(snapshot);
            SHORT status = snapshot.GetStatus();
            // The request can succeed as a whole while its first row holds a short status in place
            // of a price; that row status then decides.
            if (status == kStatusOk && snapshot.GetCellType(1, 1) == VT_I2)
                status = static_cast<SHORT>(snapshot.GetCellInt(1, 1));
            if (status != kStatusNotAvailable) {
                VARIANT answer;
                VariantInit(&answer);
                // One variant is reused for the four answers, so it is cleared after each read to
                // release a string it may hold.
                snapshot.ReadAnswer(1, &answer);
                last = NumberOf(answer);
                VariantClear(&answer);
                snapshot.ReadAnswer(2, &answer);
                previousClose = NumberOf(answer);
                VariantClear(&answer);
                snapshot.ReadAnswer(3, &answer);
                open = NumberOf(answer);
                VariantClear(&answer);
                snapshot.ReadAnswer(4, &answer);
                if (answer.vt == VT_BSTR) name = answer.bstrVal;
                VariantClear(&answer);
            }
        }
    }
    // The symbol's recent daily closes go into the historical database; E*Trade's history comes
    // through the Schwab source.
    const CString historicName = sourceId == 3 ? CString(L"SCHWAB") : SourceNameOf(sourceId);
    // The history side numbers its sources differently, so the id is translated by name. A result
    // of 0 or less means there is no such source and the history request is skipped.
    const int historicId = GetSourceIdByName(historicName, kHistoricNumbering);
    if (historicId > 0) {
        CRequestArray history;
        // The whole part of an OLE date is the day, so 45000.6 becomes 45000 and the history
        // starts at 44910.
        const LONG firstDay = static_cast<LONG>(std::floor(jov::Clock::OleNow())) - 90;
        BuildFieldRequest(history, symbol, historicId, 10000, firstDay, 0);
        // The answer is not read here; the request is sent for what the route does with it.
        if (history.GetArray()) routes_.route(history);
    }
    return last;
}

// Writes one row, keyed by source name, account id and symbol. With refresh the position is first
// priced again, which changes the caller's object; without it the values already held are written,
// as the summary rows need, and sourceId is not used.
void CPortfolioHandler::WritePositionRow(CVDBTablePositions* table, const CString& sourceName,
                                         CPosition& position, bool refresh, std::int32_t sourceId,
                                         const CAccountInfo* account) const {
    bool found = false;
    auto record = LoadPositionRecord(table, sourceName, position.accountId, position.symbol, found);
    if (refresh) {
        double open = 0, previousClose = 0;
        CString name;
        position.lastPrice = RequestQuoteSnapshot(sourceId, position.symbol, true, open, previousClose, name);
        position.symbolName = name;
        // All derived values are reset first, so a missing quote leaves zeros and not the figures
        // of an earlier rebuild.
        position.value = position.previousCloseValue = 0;
        position.gain = position.gainPercent = position.dayGain = position.dayGainPercent = 0;
        if (position.lastPrice != 0) {
            const double cost = position.cost.value;
            position.value = position.quantity.value * position.lastPrice;
            position.gain = position.value - cost;
            // Dividing by the absolute cost keeps the sign of the gain for short positions.
            // Quantity -10, cost -500 and price 40 give value -400, gain 100 and 20 percent.
            position.gainPercent = cost != 0 ? position.gain / std::fabs(cost) * 100 : 0;
            // The day figures need a previous close. Carrying on the example, a close of 42 gives
            // a previous value of -420 and a day gain of 20, about 4.76 percent.
            if (previousClose != 0) {
                position.previousCloseValue = position.quantity.value * previousClose;
                position.dayGain = position.value - position.previousCloseValue;
                position.dayGainPercent =
                    position.previousCloseValue != 0
                        ? position.dayGain / std::fabs(position.previousCloseValue) * 100
                        : 0;
            }
        }
    }
    record->UpdateFromPosition(RowValuesOf(position, account));
}

// Writes the cash, positions and combined rows of a total that spans accounts. No single account
// applies, so a null account is passed.
void CPortfolioHandler::WriteSummaryRows(CVDBTablePositions* table, const CString& sourceName,
                                         const CString& account, CPosition& positions, double cash) const {
    CPosition cashRow(account, L"{Cash}");
    cashRow.value = cash;
    WritePositionRow(table, sourceName, cashRow, false, 0, nullptr);
    WritePositionRow(table, sourceName, positions, false, 0, nullptr);
    CPosition allRow(account, kAll);
    allRow.value = positions.value + cash;
    WritePositionRow(table, sourceName, allRow, false, 0, nullptr);
}

// Adds the broker's cash to the caller's sum and returns its position totals. A null result means
// nothing was written, which the caller uses to count the brokers that contribute.
std::unique_ptr<CPosition> CPortfolioHandler::WriteSourcePositions(CVDBTablePositions* table,
                                                                   std::int32_t sourceId,
                                                                   double& cash) const {
    const std::shared_ptr<CAccountList> list = CurrentList(sourceId);
    if (!list || list->CountAccounts() == 0) return nullptr;
    const CString sourceName = SourceNameOf(sourceId);
    auto total = std::make_unique<CPosition>(kAll, L"{Positions}");
    double summedCash = 0;
    for (int a = 0; a < list->CountAccounts(); ++a) {
        CAccountInfo* account = list->AccountAt(a);
        double value = 0, previousValue = 0, cost = 0;
        for (int p = 0; p < account->CountPositions(); ++p) {
            CPosition* position = account->PositionAt(p);
            WritePositionRow(table, sourceName, *position, true, sourceId, account);
            // These values are read after WritePositionRow, which has just set them from the
            // quote.
            value += position->value;
            previousValue += position->previousCloseValue;
            cost += position->cost.value;
        }
        CPosition sums(account->accountId, L"{Positions}");
        sums.SetTotals(cost, value, previousValue, false);
        CPosition cashRow(account->accountId, L"{Cash}");
        cashRow.value = account->cash;
        WritePositionRow(table, sourceName, cashRow, false, sourceId, account);
        // A zero margin gets no row. Margin also stays out of the combined row below: positions of
        // 1000, cash of 200 and margin of 50 give 1200.
        if (account->margin != 0) {
            CPosition marginRow(account->accountId, L"{Margin}");
            marginRow.value = account->margin;
            WritePositionRow(table, sourceName, marginRow, false, sourceId, account);
        }
        WritePositionRow(table, sourceName, sums, false, sourceId, account);
        CPosition allRow(account->accountId, kAll);
        allRow.value = sums.value + account->cash;
        WritePositionRow(table, sourceName, allRow, false, sourceId, account);
        total->SetTotals(cost, value, previousValue, true);
        summedCash += account->cash;
    }
    // With a single account this total would repeat the account's own rows, so it is written from
    // two accounts up. It is returned in either case for the grand total.
    if (list->CountAccounts() > 1) WriteSummaryRows(table, sourceName, kAll, *total, summedCash);
    cash += summedCash;
    return total;
}

// Empties the table and fills it again from the current lists. Each holding sends its own quote
// request, and a history request where the source has one, so the run time grows with the number
// of positions.
void CPortfolioHandler::RebuildPositionsTable(CPositionsDatabase& database) const {
    CVDBTablePositions* table = database.Positions();
    if (!table) return;
    table->Truncate();
    CPosition grand(kAll, L"{Positions}");
    double cash = 0;
    int brokersWithTotals = 0;
    for (std::int32_t sourceId : kWriteOrder) {
        double sourceCash = 0;
        if (auto total = WriteSourcePositions(table, sourceId, sourceCash)) {
            grand.SetTotals(total->cost.value, total->value, total->previousCloseValue, true);
            cash += sourceCash;
            ++brokersWithTotals;
        }
    }
    // The rows over all brokers are written only when at least two brokers have accounts; with one
    // they would repeat that broker's figures.
    if (brokersWithTotals >= 2) WriteSummaryRows(table, kAll, kAll, grand, cash);
}

void CPortfolioHandler::RebuildTransactionsTables(CPositionsDatabase& database) const {
    for (const TransactionTable& broker : kTransactionTables) {
        CVDBTableTransactions* table = database.Transactions(broker.table);
        if (!table) continue;
        // The table is emptied before the list is looked up, so a broker without a list ends up
        // with an empty table and not with old rows.
        table->Truncate();
        const std::shared_ptr<CAccountList> list = CurrentList(broker.sourceId);
        if (!list) continue;
        for (int a = 0; a < list->CountAccounts(); ++a) {
            for (const auto& transaction : list->AccountAt(a)->transactions) {
                // A transaction without a broker record has no values to copy and gets no row.
                if (!transaction->record) continue;
                bool found = false;
                auto record = NewTransactionRecord(table, transaction->account, transaction->date, found);
                record->FillFromBroker(transaction->record->RowValues());
            }
        }
    }
}

void InstallPortfolioHandler(CPortfolioRoutes routes) {
    // Both registrations are cleared before the assignment below destroys the earlier handler they
    // point to.
    RegisterPortfolioAnswerer(nullptr);
    SetQuoteSnapshotRequest(nullptr);
    gHandler = std::make_unique<CPortfolioHandler>(std::move(routes));
    CPortfolioHandler* handler = gHandler.get();
    RegisterPortfolioAnswerer(handler);
    // The returned price, open, close and name are dropped; the call is made for the requests it
    // sends through the route.
    SetQuoteSnapshotRequest([handler](std::int32_t sourceId, const CString& symbol) {
        double open = 0, previousClose = 0;
        CString name;
        handler->RequestQuoteSnapshot(sourceId, symbol, true, open, previousClose, name);
    });
}

// The pointer is not owned by the caller and is valid until the next InstallPortfolioHandler call.
CPortfolioHandler* GetPortfolioHandler() { return gHandler.get(); }

#pragma once
// CPortfolioHandler: the engine's portfolio side. It answers the worksheet position formulas
// (field ids from 400000) from the brokers' current account lists, values every position from
// the live quotes into the positions database ("Positions" with its summary rows "{Cash}",
// "{Margin}", "{Positions}", "{All}"), and copies the brokers' transactions into their tables.
//
// Every walk holds the broker's current list (shared), so a refresh that replaces a list while
// a request or a rebuild walks it never frees it underneath.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/brokers/source_info_base.h"
#include "engine/core/engine_workers.h"
#include "engine/database/positions_database.h"

class CRequestArray;

struct CPortfolioRoutes {
    // Answers a request as the engine's router does (quote snapshots, history requests).
    std::function<void(CRequestArray&)> route;
    // Hands a request to the day-quote handler (sources the portfolio does not serve).
    std::function<void(CRequestArray&)> dayQuote;
    // The broker holder of a real-time source id (3, 8, 13, 14); null when the broker has none.
    std::function<CSourceInfoBase*(std::int32_t sourceId)> holder;
    // The default real-time source's id (used when a request names source 0).
    std::function<std::int32_t()> defaultSource;
};

// The holder installed in the options object for the source, or null.
CSourceInfoBase* FindAccountHolder(std::int32_t sourceId);

class CPortfolioHandler : public IRequestAnswerer {
  public:
    static constexpr std::int32_t kAllBrokers = 3000;

    explicit CPortfolioHandler(CPortfolioRoutes routes) : routes_(std::move(routes)) {}

    void HandleRequest(CRequestArray& request) override;

    // The live quote of a symbol of the source (with `ask`), and its recent daily history asked
    // for; the last price, or 0 when none is known yet.
    double RequestQuoteSnapshot(std::int32_t sourceId, const CString& symbol, bool ask, double& open,
                                double& previousClose, CString& name) const;

    // Empties "Positions" and writes every broker's positions, values and summary rows.
    void RebuildPositionsTable(CPositionsDatabase& database) const;
    // Empties each broker's transactions table and writes its current transactions.
    void RebuildTransactionsTables(CPositionsDatabase& database) const;

  private:
    // A walk over one broker: its holder's current list, kept alive by the walk.
    std::shared_ptr<CAccountList> CurrentList(std::int32_t sourceId) const;
    void AnswerAllBrokers(CRequestArray& request) const;
    void WritePositionRow(CVDBTablePositions* table, const CString& sourceName, CPosition& position,
                          bool refresh, std::int32_t sourceId, const CAccountInfo* account) const;
    // Writes one broker's rows; the broker's total as a "{Positions}" of account "{All}", or
    // null when it has no account.
    std::unique_ptr<CPosition> WriteSourcePositions(CVDBTablePositions* table, std::int32_t sourceId,
                                                    double& cash) const;
    void WriteSummaryRows(CVDBTablePositions* table, const CString& sourceName, const CString& account,
                          CPosition& positions, double cash) const;

    CPortfolioRoutes routes_;
};

// Installs the portfolio handler as the router's portfolio answerer and has every broker
// refresh put its positions' symbols into the day-quote sets. Replaces an earlier one.
void InstallPortfolioHandler(CPortfolioRoutes routes);
CPortfolioHandler* GetPortfolioHandler();

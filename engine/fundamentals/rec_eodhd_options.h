#pragma once
// A symbol's option contracts in OptionSymbols: one row per (underlying, expiry day, strike) with
// the call and the put of the strike side by side, stored from an EODHD chain and read back by
// strike for the option formulas.

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/database/field_answer.h"
#include "engine/fundamentals/eodhd_option_chain.h"
#include "engine/fundamentals/rec_eodhd_layout.h"

// One side (call or put) of a strike's row as a broker's contract gives it; the brokers' updaters
// read their own contract records into it, so that this record needs no broker's classes.
struct COptionSideValues {
    CString contractName, contractSize, contractPeriod, inTheMoney, currency;
    std::int32_t daysBeforeExpiry = 0;
    double lastTradeTime = 0, lastPrice = 0, bid = 0, ask = 0, change = 0, changePercent = 0, volume = 0,
           openInterest = 0, impliedVolatility = 0, delta = 0, gamma = 0, theta = 0, vega = 0, rho = 0,
           theoretical = 0, intrinsicValue = 0, timeValue = 0, updatedAt = 0, phi = 0,
           bidImpliedVolatility = 0, midImpliedVolatility = 0, askImpliedVolatility = 0,
           theoreticalVolatility = 0, extrinsicValue = 0;
};

class CVDBRecEODHDOptionSymbols : public CVDBRecEODHDLayout {
  public:
    CVDBRecEODHDOptionSymbols()
        : CVDBRecEODHDLayout(eodhd_layouts::kOptionSymbols, StoredChange::kUpdateRow) {}

    // Selects the contracts of the symbol's expiry in ascending order of strike; false when there
    // are none.
    bool SelectStrikes(const CString& symbol, std::int32_t expiryDay);

    // Fills the current row (a new one, keyed by the given contract's expiry and strike, with
    // newRow) from the call and the put of one strike; either may be null. True when the row was
    // written.
    bool UpdateFromEODHD(const CEODHDData_Option* call, const CEODHDData_Option* put, bool newRow);

    // Fills the call side (put false) or the put side of the current row (a new one of the expiry
    // and strike with newRow) from a broker's contract; the other side stays. True when the row
    // was written.
    bool UpdateSideFromBroker(const COptionSideValues& side, bool put, std::int32_t expiryDay, double strike,
                              bool newRow);

    // Stands on a contract of the selection: p >= 0 the highest strike not above p / 100, p < 0
    // the position from the highest strike (-1). False (the record unchanged) when there is none.
    bool GoToStrike(std::int32_t p);
    // The lowest strike at or above p / 100 (p itself for p < 0).
    bool GetStrikeAtOrAbove(std::int32_t p, double& strike);
    // Minus the number of strikes at or above p / 100 (p itself for p < 0).
    bool GetStrikeIndexAtOrAbove(std::int32_t p, std::int32_t& index);
    // The current contract's field on the call side (put 0) or the put side.
    bool GetOptionValue(std::int32_t fieldId, std::int32_t put, CFieldAnswer& answer);
    // The strike that GoToStrike(p) stands on, without moving the record; false when there is none.
    bool StrikeAt(std::int32_t p, double& strike) const;
    // The field of the contract that GoToStrike(p) stands on, on the call side (put 0) or the put
    // side, without moving the record: a column's values are read for every strike of the
    // expiry in one select at its first use and kept, so a chain of strikes costs one read per
    // column. 0 with status 3 when there is no such strike or the field has no column.
    bool AnswerOptionValueAtStrike(std::int32_t fieldId, std::int32_t p, std::int32_t put,
                                   CFieldAnswer& answer);

  private:
    void FillSide(const CEODHDData_Option& contract, std::int32_t firstColumn);
    // The 1-based position in the selection that GoToStrike(p) stands on; 0 when there is none.
    std::int32_t StrikePosition(std::int32_t p) const;
    // The column of the field on the side asked; -1 when the field has none.
    std::int32_t SideColumn(std::int32_t fieldId, std::int32_t put) const;
    // The column's values of the selected strikes, in the selection's order.
    const std::vector<jov::database::kit::KitValue>& StrikeColumn(std::int32_t column);
    friend std::unique_ptr<CVDBRecEODHDOptionSymbols> LoadEODHDOptionSymbolRecord(CVDBTableBase*,
                                                                                  const CString&,
                                                                                  std::int32_t, double,
                                                                                  bool&);
    std::vector<double> strikes_;  // of the selection, ascending
    CString selectedSymbol_;
    std::int32_t selectedExpiry_ = 0;
    std::unordered_map<std::int64_t, size_t> positionOfRow_;  // the selection's position of each row
    std::map<std::int32_t, std::vector<jov::database::kit::KitValue>> strikeColumns_;
};

// The record selected on the strikes of the symbol's expiry (standing on none of them: the
// answers read by strike, the callers go to the rows they want); null (found false) when the
// expiry has none.
std::unique_ptr<CVDBRecEODHDOptionSymbols> FindEODHDOptionSymbolsRecord(CVDBTableBase* table,
                                                                        const CString& symbol,
                                                                        std::int32_t expiryDay, bool& found);
// The record standing on the contract row of the strike (strike 0: the lowest of the expiry);
// without one, a new row of the symbol and expiry for the caller to fill (found false).
std::unique_ptr<CVDBRecEODHDOptionSymbols> LoadEODHDOptionSymbolRecord(CVDBTableBase* table,
                                                                       const CString& symbol,
                                                                       std::int32_t expiryDay, double strike,
                                                                       bool& found);

// Stores every expiry of the chain under "code.exchange": each strike's call and put on one row
// of OptionSymbols, and the expiry's totals on its row of OptionDate (when that table is given).
// One transaction per expiry and table. The number of contract rows written.
std::int32_t StoreEODHDOptionChain(CVDBTableBase* table, CVDBTableBase* dateTable,
                                   const CEODHDData_Options& chain);

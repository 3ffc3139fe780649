#pragma once
// The option chains a broker keeps by underlying: for each underlying its expiry dates, sorted
// by day and found by day. The brokers' option readers fill them on their own threads; every
// reader and writer holds the map's lock while it works on the map or a chain in it.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/cstring.h"

class CEODHDData_Option;
class CRawQuoteTradier;
class CRawQuoteSchwabBase;
class CRawQuoteSchwabOption;

// The figures of one contract that the expiry's statistics sum.
struct COptionContractFigures {
    bool put = false;
    double volume = 0.0;
    double openInterest = 0.0;
    double strike = 0.0;
};

class COptionSymbolDate {
  public:
    // The expiry date as the provider gave it (year-month-day); its day is the whole OLE date,
    // 0 when the text is no date.
    explicit COptionSymbolDate(const CString& expiryText);

    // The statistics over the EODHD contracts: a contract is a put when its "type" is exactly
    // "PUT". Defined with the EODHD contracts, so that this library does not depend on them.
    void ComputeStatistics(const std::vector<std::shared_ptr<CEODHDData_Option>>& contracts);
    // Restarts the statistics and sums them over the contracts, whose figures figuresOf reads;
    // every provider's pass is this one with its own reading of its contracts.
    template <class Contracts, class FiguresOf>
    void ComputeStatisticsOver(const Contracts& contracts, FiguresOf figuresOf) {
        contractCount = static_cast<std::uint32_t>(contracts.size());
        ClearStatistics();
        for (const auto& contract : contracts) AddContract(figuresOf(*contract));
        FinishStatistics();
    }

    std::uint32_t contractCount = 0;
    double putVolume = 0.0;
    double callVolume = 0.0;
    double putCallVolumeRatio = 0.0;
    double putOpenInterest = 0.0;
    double callOpenInterest = 0.0;
    double putCallOpenInterestRatio = 0.0;
    double totalVolume = 0.0;
    double totalOpenInterest = 0.0;
    double volumeStrikeSum = 0.0;
    double strikeOpenInterestSum = 0.0;
    double volumeWeightedStrike = 0.0;
    double openInterestWeightedStrike = 0.0;

    CString expiryText;
    std::int32_t expiryDay = 0;
    std::uint32_t contractSize = 0;
    CString expirationType;
    std::vector<double> strikes;
    // The Tradier and Schwab contracts join these when those brokers read chains. Held by
    // shared pointers so that the date owns contracts whose class this library only declares.
    std::vector<std::shared_ptr<CEODHDData_Option>> eodhdContracts;
    std::vector<std::shared_ptr<CRawQuoteTradier>> tradierContracts;
    std::vector<std::shared_ptr<CRawQuoteSchwabOption>> schwabContracts;

  private:
    void ClearStatistics();
    void AddContract(const COptionContractFigures& figures);
    // The ratios and weighted strikes, each only when its divisor is not 0.
    void FinishStatistics();
};

class COptionInfoByRoot {
  public:
    explicit COptionInfoByRoot(const CString& symbol) : symbol(symbol) {}

    // Files the date by its day: a date of the same day is replaced; returns the date's index in
    // the sorted dates.
    std::int64_t InsertOrReplace(std::unique_ptr<COptionSymbolDate> date);
    int CountDates() const { return static_cast<int>(dates_.size()); }
    const COptionSymbolDate* DateAt(int index) const { return dates_[index].get(); }
    const COptionSymbolDate* FindDay(std::int32_t day) const;
    COptionSymbolDate* MutableDateAt(int index) { return dates_[index].get(); }
    COptionSymbolDate* FindDay(std::int32_t day) {
        return const_cast<COptionSymbolDate*>(static_cast<const COptionInfoByRoot*>(this)->FindDay(day));
    }

    CString symbol;
    // The underlying's option symbols in the order Tradier's lookup gave them, and its quote.
    std::vector<CString> optionSymbols;
    std::shared_ptr<CRawQuoteTradier> tradierUnderlying;
    // Schwab: the underlying's quote record as its chain request read it.
    std::shared_ptr<CRawQuoteSchwabBase> schwabUnderlying;

  private:
    std::vector<std::unique_ptr<COptionSymbolDate>> dates_;  // ascending by day, one per day
};

class COptionInfoByRootMap {
  public:
    // The chain of the symbol (exact match); with create, a new empty one when missing. The
    // caller holds Lock() while it uses the chain.
    COptionInfoByRoot* FindOrAdd(const CString& symbol, bool create);
    std::mutex& Lock() { return lock_; }

  private:
    std::mutex lock_;
    std::map<CString, std::unique_ptr<COptionInfoByRoot>> chains_;
};

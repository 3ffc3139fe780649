#pragma once
// The whole EODHD fundamentals answer of one symbol (stock, fund, bond, crypto pair or index) in
// memory: one record per section the answer carried, lists for its repeated entries and the bond
// fields inline. Built in one walk over the parsed answer; every value is a copy, so the JSON
// tree may go as soon as the document is built.

#include <memory>

#include "engine/fundamentals/eodhd_fundamentals_sections.h"

JOV_EODHD_ENTRY(CEODHDData_Fundamentals_General_AddressData)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_General_Officers)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_General_Listings)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_Highlights)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_Valuation)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_SharesStats)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_Technicals)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_SplitsDividends_NoDividendsByYear)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_AnalystRatings)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_ETF)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_MutualFund)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_ClassificationData)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_Rating)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_IssueData)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_Statistics)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_Component)
JOV_EODHD_ENTRY(CEODHDData_Fundamentals_Component_Historic)

// The company section: its fields, the address, the officers and the listings. Name,
// CurrencySymbol and Description come with their HTML entities decoded.
class CEODHDData_Fundamentals_General : public CEODHDEntry {
  public:
    static const std::span<const CEODHDKey> kKeys;
    explicit CEODHDData_Fundamentals_General(std::unique_ptr<CJsonItem> item);
    std::unique_ptr<CEODHDData_Fundamentals_General_AddressData> addressData;
    CEODHDList<CEODHDData_Fundamentals_General_Officers> officers;
    CEODHDList<CEODHDData_Fundamentals_General_Listings> listings;
};

class CEODHDData_Fundamentals_SplitsDividends : public CEODHDEntry {
  public:
    static const std::span<const CEODHDKey> kKeys;
    explicit CEODHDData_Fundamentals_SplitsDividends(std::unique_ptr<CJsonItem> item);
    CEODHDList<CEODHDData_Fundamentals_SplitsDividends_NoDividendsByYear> numberDividendsByYear;
};

// The fields a bond answer carries at the top level (ISIN ... ParIntegralMultiple).
class CEODHDData_Fundamentals_BondFields : public CEODHDEntry {
  public:
    static const std::span<const CEODHDKey> kKeys;
    CEODHDData_Fundamentals_BondFields() : CEODHDEntry(kKeys) {}
};

class CEODHDData_Fundamentals {
  public:
    // Walks the root members of the answer from the item's position to the end; the item stays
    // the caller's. Anything unusable stays in its start state: a root that is not an object
    // with members gives an empty document.
    explicit CEODHDData_Fundamentals(CJsonItem* root);

    std::unique_ptr<CEODHDData_Fundamentals_General> general;
    std::unique_ptr<CEODHDData_Fundamentals_Highlights> highlights;
    std::unique_ptr<CEODHDData_Fundamentals_Valuation> valuation;
    std::unique_ptr<CEODHDData_Fundamentals_SharesStats> sharesStats;
    std::unique_ptr<CEODHDData_Fundamentals_Technicals> technicals;
    std::unique_ptr<CEODHDData_Fundamentals_SplitsDividends> splitsDividends;
    std::unique_ptr<CEODHDData_Fundamentals_AnalystRatings> analystRatings;
    std::unique_ptr<CEODHDData_Fundamentals_Holders> holders;
    std::unique_ptr<CEODHDData_Fundamentals_OutstandingShares> outstandingShares;
    std::unique_ptr<CEODHDData_Fundamentals_Earnings> earnings;
    std::unique_ptr<CEODHDData_Fundamentals_Financials> financials;
    std::unique_ptr<CEODHDList<CEODHDData_Fundamentals_InsiderTransactions_Transaction>> insiderTransactions;
    CEODHDList<CEODHDData_Fundamentals_Component> components;
    CEODHDList<CEODHDData_Fundamentals_Component_Historic> historicalTickerComponents;
    std::unique_ptr<CEODHDData_Fundamentals_ETF> etfData;
    std::unique_ptr<CEODHDData_Fundamentals_MutualFund> mutualFundData;
    CEODHDData_Fundamentals_BondFields bond;
    std::unique_ptr<CEODHDData_Fundamentals_ClassificationData> classificationData;
    std::unique_ptr<CEODHDData_Fundamentals_Rating> rating;
    std::unique_ptr<CEODHDData_Fundamentals_IssueData> issueData;
    std::unique_ptr<CEODHDData_Fundamentals_Statistics> statistics;
};

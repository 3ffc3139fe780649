#pragma once
// CSchwabInfo: the Schwab account holder. Besides the accounts it keeps the sign-in bookkeeping
// (failed token calls, the stop after too many), exchanges the authorization code that the
// redirect brought, has the access token refreshed before an authorised request when it has
// expired, and runs the account refresh. The tokens themselves live in the options store
// (419/420, read in clear through 421/422); storing them moves the access token's expiry there.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/brokers/source_info_base.h"
#include "engine/providers/schwab/schwab_records.h"

// The "aggregatedBalance" of the last accounts answer.
struct CSchwabAggregatedBalance {
    double currentLiquidationValue = 0;
    std::uint8_t currentLiquidationValuePresent = 0;
    double liquidationValue = 0;
    std::uint8_t liquidationValuePresent = 0;
};

class CSchwabInfo : public CSourceInfoBase {
  public:
    static constexpr std::int32_t kSourceId = 14;
    // Above this many failed token calls every token call is refused until the engine restarts.
    static constexpr std::int32_t kFailureLimit = 30;
    // The count after an expired authorization code: no further sign-in in this run.
    static constexpr std::int32_t kCodeExpiredCount = 99;

    CSchwabInfo() : CSourceInfoBase(kSourceId) {}

    // Exchanges the authorization code (as captured, percent-encoded) for tokens; true when the
    // exchange ended without a refusal.
    bool ExchangeAuthCode(const CString& code);
    // True when the access token may be used; refreshes it first when it has expired. A refresh
    // that stored no access token gives false: no request goes out with an expired token.
    bool EnsureAccessToken();
    // True (and signed in) while the stored refresh validity (option 424) lies after now.
    bool CheckRefreshValidity();
    // Requests the user preference on the first call only; always true.
    bool RequestUserPreferenceOnce();
    bool RequestAccountData() override;
    // Whether the account's market-data level serves quotes of the asset type: every type from
    // level 2 on; below, equities, indexes, funds and (when allowed) options only.
    bool IsAssetTypeServed(const CString& assetType, bool optionsAllowed) const;

    // The user-preference lists (they only grow), read by the websocket session.
    void AddAccountInfo(std::unique_ptr<CRawQuoteSchwabAccountInfo> record);
    void AddStreamerInfo(std::unique_ptr<CRawQuoteSchwabStreamerInfo> record);
    void AddOffers(std::unique_ptr<CRawQuoteSchwabOffers> record);
    // A copy of the first streamer record; false while there is none.
    bool GetFirstStreamerInfo(CRawQuoteSchwabStreamerInfo& info) const;
    std::size_t CountAccountInfos() const;
    std::size_t CountStreamerInfos() const;
    std::size_t CountOffers() const;
    void SetAggregatedBalance(const CSchwabAggregatedBalance& balance);
    // False while no accounts answer has carried one.
    bool GetAggregatedBalance(CSchwabAggregatedBalance& balance) const;

    std::atomic<std::int32_t> failureCount{0};
    std::atomic<bool> stopRequested{false};
    std::atomic<bool> userPreferenceRequested{false};
    std::atomic<std::int32_t> marketDataLevel{2};

  private:
    // Counts a failed token call; past the limit, logs the stop once and sets the stop flag.
    void CountFailure();
    // Signed in and the connection usable by the historical side, or neither.
    void SetConnected(bool connected);

    mutable std::mutex listsLock_;
    std::vector<std::unique_ptr<CRawQuoteSchwabAccountInfo>> accountInfos_;
    std::vector<std::unique_ptr<CRawQuoteSchwabStreamerInfo>> streamerInfos_;
    std::vector<std::unique_ptr<CRawQuoteSchwabOffers>> offers_;
    std::unique_ptr<CSchwabAggregatedBalance> aggregatedBalance_;
};

// The Schwab holder installed in the options object, or null.
CSchwabInfo* GetSchwabHolder();
// Installs the Schwab holder in the options object (engine start-up).
void InstallSchwabHolder();
// The day number of an OLE date: its whole days.
std::int32_t SchwabDayNumber(double oleDate);

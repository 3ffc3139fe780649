#pragma once
// The user-principals answer of TD Ameritrade: who the user is, the streamer's address and
// credentials, the quote delays, the accounts with their authorisations and the subscription
// keys. The streamer's LOGIN is filled from it.

#include <memory>
#include <vector>

#include "engine/providers/tda/tda_json_fields.h"

class CJsonItem;

// One element of "accounts".
class CTDAAccounts {
  public:
    explicit CTDAAccounts(CJsonItem* item);

    CRawQuoteCString accountId, displayName, accountCdDomainId, company, segment, acl;
    // From "authorizations".
    CRawQuoteBool apex, levelTwoQuotes, stockTrading, marginTrading, streamingNews;
    CRawQuoteCString optionTradingLevel;
    CRawQuoteBool streamerAccess, advancedMargin, scottradeAccount;
};

class CTDAUserPrincipals {
  public:
    // Reads the record from an item over the answer's root object; an item without a value (or
    // null) gives an empty record.
    explicit CTDAUserPrincipals(CJsonItem* item);

    CRawQuoteCString authToken, userId, userCdDomainId, primaryAccountId, lastLoginTime, tokenExpirationTime,
        loginTime, accessLevel;
    CRawQuoteBool stalePassword;
    // From "streamerInfo".
    CRawQuoteCString streamerBinaryUrl, streamerSocketUrl, token, tokenTimestamp, userGroup,
        streamerAccessLevel, acl, appId;
    CRawQuoteCString professionalStatus;
    // From "quotes".
    CRawQuoteBool isNyseDelayed, isNasdaqDelayed, isOpraDelayed, isAmexDelayed, isCmeDelayed, isIceDelayed,
        isForexDelayed;
    std::vector<std::unique_ptr<CTDAAccounts>> accounts;
    // The "key" of each element of "streamerSubscriptionKeys"/"keys", in order.
    std::vector<std::unique_ptr<CRawQuoteCString>> subscriptionKeys;

    // The first account, or null when the answer listed none.
    const CTDAAccounts* FirstAccount() const { return accounts.empty() ? nullptr : accounts.front().get(); }

  private:
    void ReadStreamerInfo(CJsonItem& info);
    void ReadQuoteDelays(CJsonItem& quotes);
    void ReadSubscriptionKeys(CJsonItem& holder);
};

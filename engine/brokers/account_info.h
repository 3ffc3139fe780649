#pragma once
// CAccountInfo: one broker account with its balances, positions (sorted by symbol, one per
// symbol) and transactions. Built only while it sits in a holder's pending list; read-only for
// everyone but the valuation once the list is current.

#include <list>
#include <memory>
#include <vector>

#include "engine/brokers/optional_field.h"
#include "engine/brokers/position.h"
#include "engine/brokers/transaction_info.h"
#include "engine/core/json_item.h"
#include "platform/win/cstring.h"

class CAccountInfo {
  public:
    CAccountInfo() = default;
    explicit CAccountInfo(const CString& id) : accountId(id) {}

    // The position with the symbol; with create, a new one is added when missing.
    CPosition* FindOrAddPosition(const CString& symbol, bool create);
    // Takes a position built by a reader. A position whose symbol is already held replaces the
    // earlier one, which is freed.
    CPosition* AddPosition(std::unique_ptr<CPosition> position);
    int CountPositions() const { return static_cast<int>(positions.size()); }
    // Index order: ascending by symbol (ordinal, case-sensitive).
    CPosition* PositionAt(int index) const {
        return index >= 0 && index < CountPositions() ? positions[index].get() : nullptr;
    }

    // Fills the account from one element of E*Trade's "Account" array.
    void ReadETradeAccount(CJsonItem& item);
    // Fills a new account from the object of a Schwab account member ("securitiesAccount"),
    // positions and balances included (read with the Schwab client, engine/providers/schwab).
    void ReadSchwabAccount(CJsonItem& item, const CString& memberName);
    // Fills the account from one "account" object of Tradier's user profile; its type comes
    // later, from the balances.
    void ReadTradierProfile(CJsonItem& item);
    // Stores one Interactive Brokers account-summary value (unknown tags are ignored).
    void SetIBAccountValue(const CString& tag, const CString& valueText);

    double cash = 0;
    double margin = 0;
    CString accountType;
    double buyingPower = 0;
    double buyingPowerNonMarginable = 0;
    double dayTradingBuyingPower = 0;
    double maintenanceRequirement = 0;
    std::list<std::unique_ptr<CTransactionInfo>> transactions;
    CString accountId;
    // Interactive Brokers account-summary values.
    COptionalDouble netLiquidation;
    COptionalDouble totalCashValue;
    COptionalDouble settledCash;
    COptionalDouble accruedCash;
    COptionalDouble initialMarginRequirement;
    // The Interactive Brokers values kept as text, in the order of their tags (see the .cpp).
    COptionalText ibTexts[23];
    // E*Trade account members.
    COptionalText accountName;
    COptionalText closedDate;
    OptionalBool shareWorksAccount;
    OptionalBool fcManagedClosedAccount;
    std::unique_ptr<CBrokerRecord> etradeBalance;
    COptionalText brokerAccountType;
    COptionalText accountNumber;
    COptionalText accountKey;
    COptionalText accountMode;
    COptionalText accountDescription;
    COptionalText accountStatus;
    COptionalText institutionType;
    // Schwab account members and its three balance records.
    COptionalInt roundTrips;
    OptionalBool isDayTrader;
    OptionalBool isClosingOnlyRestricted;
    OptionalBool pfcbFlag;
    std::unique_ptr<CBrokerRecord> schwabInitialBalances;
    std::unique_ptr<CBrokerRecord> schwabCurrentBalances;
    std::unique_ptr<CBrokerRecord> schwabProjectedBalances;
    // Tradier profile members.
    COptionalText dateCreated;
    OptionalBool dayTrader;
    COptionalInt optionLevel;
    COptionalText lastUpdateDate;
    std::unique_ptr<CBrokerRecord> tradierBalances;

  private:
    // Ascending by symbol, unique.
    std::vector<std::unique_ptr<CPosition>> positions;
};

// The Interactive Brokers tags kept as text, in the order of CAccountInfo::ibTexts; -1 for a tag
// that is not one of them.
int IBTextTagIndex(const CString& tag);
// Stores an Interactive Brokers number when the field is absent or the number moved by more than
// 1e-4 (true then); smaller moves are the workstation's rounding and change nothing.
bool StoreIBValue(COptionalDouble& field, double value);
// Every account-summary tag that CAccountInfo::SetIBAccountValue keeps, comma-separated, as the
// account-summary request names them.
CString IBAccountSummaryTags();

#pragma once
// CAccountList: the accounts of one broker, ascending by account id (ordinal, case-sensitive),
// one per id. A holder keeps a current list that readers see and a pending list that a refresh
// fills; the list owns its accounts.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/brokers/account_info.h"
#include "platform/win/cstring.h"

class CRequestArray;

class CAccountList {
  public:
    explicit CAccountList(std::int32_t sourceId);

    // The account with the id; with create, a new one is added when missing.
    CAccountInfo* FindOrAddAccount(const CString& accountId, bool create);
    // Takes an account built by a reader. An account whose id is already held replaces the
    // earlier one, which is freed.
    CAccountInfo* AddAccount(std::unique_ptr<CAccountInfo> account);
    CPosition* FindPosition(const CString& accountId, const CString& symbol, bool create);
    int CountPositions() const;
    int CountAccounts() const { return static_cast<int>(accounts_.size()); }
    CAccountInfo* AccountAt(int index) const {
        return index >= 0 && index < CountAccounts() ? accounts_[index].get() : nullptr;
    }

    // Answers the portfolio rows of the request (field ids 400000 to 400020) from this list.
    void AnswerRequest(CRequestArray& request) const;

    std::int32_t GetSourceId() const { return sourceId_; }
    const CString& GetSourceName() const { return sourceName_; }

    CString profileId;
    CString profileName;

  private:
    std::vector<std::unique_ptr<CAccountInfo>> accounts_;
    std::int32_t sourceId_;
    CString sourceName_;

    const CAccountInfo* SelectAccount(const CString& selector) const;
};

// The index a portfolio selector names: an empty text or a zero value gives 0, a negative n
// gives -n - 1, a positive n gives n - 1; -1 when the selector names its entry by key (a text
// that is no integer, or an integer from `byKeyFrom` on).
int SelectorIndex(const CString& selector, long byKeyFrom);

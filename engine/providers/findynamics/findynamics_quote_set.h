#pragma once
// CDayQuoteFinDynamics: the quote set of source 2005. It answers the FinDynamics formulas
// (fields 219 and 220) from one symbol object per symbol, which holds the items formulas asked
// for; the FinDynamics streaming thread fetches the missing items one symbol at a time. The
// base set's map stays empty, so the set is never saved.

#include <map>
#include <memory>
#include <string>

#include "engine/quotes/day_quote.h"

inline constexpr int kFinDynamicsSourceId = 2005;

// One symbol of the set with its items (the FinDynamics records implement AnswerRows).
class IFinDynamicsSymbol {
  public:
    virtual ~IFinDynamicsSymbol() = default;
    // Answers every FinDynamics row from the items fetched so far, registers the missing
    // ones; true when something must still be fetched.
    virtual bool AnswerRows(CRequestArray& request) = 0;

    CString symbol;
    DWORD streamThreadId = 0;
    bool inFetch = false;
    bool needsFetch = false;
    bool queued = false;
};

using FinDynamicsSymbolFactory = std::unique_ptr<IFinDynamicsSymbol> (*)(const CString& symbol);
void RegisterFinDynamicsSymbolClass(FinDynamicsSymbolFactory factory);

// Hands the set's class to the day-quote thread, which makes the set when source 2005 is asked.
void RegisterFinDynamicsQuoteSet();

// The FinDynamics streaming thread's side of the hand-over; called under the set's lock, which
// the thread also holds while it reads or changes these.
class IFinDynamicsStream {
  public:
    virtual ~IFinDynamicsStream() = default;
    virtual IFinDynamicsSymbol* GetCurrentSymbol() const = 0;
    // Makes the symbol the thread's current one and posts message 1037 with it.
    virtual void StartSymbol(IFinDynamicsSymbol* symbol) = 0;
    virtual bool IsWaiting(const CString& symbol) const = 0;
    virtual void AddWaiting(const CString& symbol, IFinDynamicsSymbol* object) = 0;
};

class CDayQuoteFinDynamics : public CDayQuote {
  public:
    CDayQuoteFinDynamics(CDayQuoteThread* owner, HWND notifyWindow);
    ~CDayQuoteFinDynamics() override;

    void AnswerRequest(CRequestArray& request) override;

    // The symbol object of a symbol, or null (under the set's lock).
    IFinDynamicsSymbol* FindSymbol(const CString& symbol) const;
    int GetSymbolObjectCount() const;

  private:
    std::map<std::wstring, std::unique_ptr<IFinDynamicsSymbol>> symbolObjects_;
};

#pragma once
// CTradierThread: the updater of the Tradier database h2_tradier2 (option chains that the Tradier
// history connection fetched, and the sign-in watch).

#include "engine/updaters/broker_option_updater_thread.h"

class CTradierInfo;

// Registers CTradierThread as the engine's Tradier updater; the engine calls it at start-up.
void RegisterTradierUpdater();

class CTradierThread : public CBrokerOptionUpdaterThread {
    DECLARE_DYNCREATE(CTradierThread)
  public:
    static constexpr std::int32_t kSourceId = 1002;
    static constexpr UINT kMsgProviderWindow = 0x0400 + 35;

    CTradierThread();
    // The connection object the updater reads (tests give their own; else the installed one).
    void SetConnection(CTradierInfo* connection) { connection_ = connection; }

  protected:
    CSourceInfoBase* Connection() const override;
    bool HistoricalsGone() const override;
    bool IsSuspended() const override;
    bool CheckSignIn() override;
    bool ReadContract(const COptionSymbolDate& date, std::size_t index, COptionSideValues& side, bool& put,
                      double& strike) const override;
    std::size_t ContractCount(const COptionSymbolDate& date) const override;
    bool UnderlyingName(const COptionInfoByRoot& chain, CString& name) const override;

  private:
    CTradierInfo* Holder() const;
    CTradierInfo* connection_ = nullptr;
};

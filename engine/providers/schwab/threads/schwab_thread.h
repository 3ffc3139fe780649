#pragma once
// CSchwabThread: the updater of the Schwab database h2_schwab2 (option chains that the Schwab
// history connection fetched, the sign-in watch and the account request while signed out).

#include "engine/updaters/broker_option_updater_thread.h"

class CSchwabInfo;

// Registers CSchwabThread as the engine's Schwab updater; the engine calls it at start-up.
void RegisterSchwabUpdater();

class CSchwabThread : public CBrokerOptionUpdaterThread {
    DECLARE_DYNCREATE(CSchwabThread)
  public:
    static constexpr std::int32_t kSourceId = 1028;
    static constexpr UINT kMsgProviderWindow = 0x0400 + 36;
    static constexpr std::int32_t kOptionAccountData = 429;

    CSchwabThread();
    // The connection object the updater reads (tests give their own; else the installed one).
    void SetConnection(CSchwabInfo* connection) { connection_ = connection; }

  protected:
    CSourceInfoBase* Connection() const override;
    bool HistoricalsGone() const override;
    bool CheckSignIn() override;
    void OnSignedOutPass() override;
    void OnSignedInPass() override;
    bool ReadContract(const COptionSymbolDate& date, std::size_t index, COptionSideValues& side, bool& put,
                      double& strike) const override;
    std::size_t ContractCount(const COptionSymbolDate& date) const override;
    bool UnderlyingName(const COptionInfoByRoot& chain, CString& name) const override;

  private:
    CSchwabInfo* Holder() const;
    CSchwabInfo* connection_ = nullptr;
};

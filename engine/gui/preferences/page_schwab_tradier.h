#pragma once
// The "Schwab" and "Tradier" pages: the sign-in state and window, clearing the stored sign-in,
// the source switches, the snapshot frequency, the daily historic refresh and its time zone,
// day-data storage and the broker's data folder; Schwab also switches requesting account data.

#include "engine/gui/preferences/page_broker.h"

class CPreferencePageSourceSchwab : public CPreferencePageBroker {
  public:
    CPreferencePageSourceSchwab(CGlobalOptions& options, const PreferenceActions& actions)
        : CPreferencePageBroker(options, actions, SignInBroker::kSchwab) {}
    void LoadProperties() override;
    void SaveProperties() override;

  protected:
    CString SignInText(bool firstBuild) const override;
    std::vector<WebLink> GetWebLinks() const override;
    static const SourceOptions& Source();
};

class CPreferencePageSourceTradier : public CPreferencePageBroker {
  public:
    CPreferencePageSourceTradier(CGlobalOptions& options, const PreferenceActions& actions)
        : CPreferencePageBroker(options, actions, SignInBroker::kTradier) {}
    void LoadProperties() override;
    void SaveProperties() override;

  protected:
    CString SignInText(bool firstBuild) const override;
    std::vector<WebLink> GetWebLinks() const override;
    static const SourceOptions& Source();
};

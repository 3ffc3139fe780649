#pragma once
// The "TD Ameritrade" and "E*Trade" pages. The sheet builds both but shows neither; they work
// when a sheet adds them. TD Ameritrade adds the streaming speed, the TDA-SNAP source, a personal
// consumer key, the sign-in reminder and the trade-time filter of streamed data; E*Trade the
// requesting of account data.

#include "engine/gui/preferences/page_broker.h"

class CPreferencePageSourceTDA : public CPreferencePageBroker {
  public:
    CPreferencePageSourceTDA(CGlobalOptions& options, const PreferenceActions& actions)
        : CPreferencePageBroker(options, actions, SignInBroker::kTDAmeritrade) {}
    void LoadProperties() override;
    void SaveProperties() override;

    // The key as the page shows it: its first five characters and "..." when longer than ten.
    static CString ConsumerKeyDisplay(const CString& key);

  protected:
    CString SignInText(bool firstBuild) const override;
    std::vector<WebLink> GetWebLinks() const override;
    std::unique_ptr<jov::ui::CBCGPProp> BuildCustomItem(const PreferenceRow& row) override;

  private:
    void StoreConsumerKey();
    bool StoreClockTime(std::int32_t option);
    CString keptKeyDisplay_;
};

class CPreferencePageSourceETrade : public CPreferencePageBroker {
  public:
    CPreferencePageSourceETrade(CGlobalOptions& options, const PreferenceActions& actions)
        : CPreferencePageBroker(options, actions, SignInBroker::kETrade) {}
    void LoadProperties() override;
    void SaveProperties() override;

  protected:
    CString SignInText(bool firstBuild) const override;
    std::vector<WebLink> GetWebLinks() const override;
};

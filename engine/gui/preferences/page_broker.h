#pragma once
// What the pages of the OAuth brokers share: the sign-in item (the state of the stored sign-in
// with a button that opens the broker's sign-in window), the clear item that deletes the stored
// authorization, the "<Open Signin Window>" command, and emptying a broker's snapshot quotes.
// Pages never show a token, only until when the sign-in is valid.

#include "engine/gui/preferences/source_page.h"
#include "engine/gui/sign_in/sign_in_state.h"

class CPreferencePageBroker : public CPreferencePageSource {
  public:
    CPreferencePageBroker(CGlobalOptions& options, const PreferenceActions& actions, SignInBroker broker)
        : CPreferencePageSource(options, actions), broker_(broker) {}

    // The sign-in item's text again from the stored date (after a sign-in or an apply); nothing
    // before the page has built its items.
    void UpdateSignInStatus();
    // What the sign-in button and the command do.
    void OpenSignIn();

  protected:
    // Rows that no option backs, told apart by these ids.
    static constexpr std::int32_t kSignInRow = -1;
    static constexpr std::int32_t kClearRow = -2;
    static constexpr std::int32_t kSignInCommand = -3;
    static constexpr const wchar_t* kAccountGroup = L"Account Information";
    static constexpr const wchar_t* kNotConnected = L"Not Connected";

    // The sign-in text; `firstBuild` for the build step (Tradier shows more there).
    virtual CString SignInText(bool firstBuild) const = 0;
    // "Valid till " and the date in the format (with the suffix); "Not Connected" for 0 or less.
    static CString ValidTill(double date, const wchar_t* format, const wchar_t* suffix = L"");

    // "Account Information": the sign-in item and the clear item, named as the broker's label
    // ("Clear <label> Authorization") and its description ("delete all <short> authorizations") do.
    static std::vector<PreferenceRow> AccountRows(const wchar_t* label, const wchar_t* shortName);
    // The link of "<Open Signin Window>".
    static WebLink SignInLink() { return {L"<Open Signin Window>", kSignInCommand}; }
    // The update rows of a broker: the frequency is the snapshot frequency.
    static std::vector<PreferenceRow> BrokerUpdateRows(const SourceOptions& source);
    static PreferenceRow BrokerFolderRow(std::int32_t option);
    // The switches, snapshot frequency (emptying that quote set, for a source id), folder, update
    // time and zone of a broker with a daily refresh; true when any changed.
    bool StoreSourceSettings(const SourceOptions& source, std::int32_t folder, int quoteSetSource = 0);
    static PreferenceRow AccountInfoRow(std::int32_t option);

    std::unique_ptr<jov::ui::CBCGPProp> BuildCustomItem(const PreferenceRow& row) override;
    void RunPageCommand(std::int32_t command) override;

    // True when the clear item was Yes; it reads No again.
    bool TakeClear();
    // The snapshot frequency, held to 1..240; on a change the streams hear of it and, for a
    // source id, that source's quote set is emptied. True when it changed.
    bool StoreSnapshotFrequency(std::int32_t option, int quoteSetSource = 0);
    // The account-data switch; switching it on turns crash reporting off. True when it changed.
    bool StoreAccountInfo(std::int32_t option);

  private:
    SignInBroker broker_;
};

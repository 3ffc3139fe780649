#include "engine/gui/sign_in/sign_in_status.h"

#include "engine/settings/global_options.h"
#include "platform/com/ole_date_time.h"

namespace {

constexpr const wchar_t* kDay = L"%d %B %Y";
constexpr const wchar_t* kDayAndTime = L"%d %B %Y %H:%M";

// Where a broker keeps its sign-in: the token whose presence means signed in, the day of the
// last authorization and the end of its validity (whole-day longs or OLE-date doubles).
struct StoredSignIn {
    std::int32_t token;
    std::int32_t authorizedOn;
    bool authorizedOnIsDouble;
    std::int32_t validTill;
    bool validTillIsDouble;
    const wchar_t* validTillFormat;
    const wchar_t* suffix;
    const wchar_t* instruction;
};

const StoredSignIn& StoredSignInOf(SignInBroker broker) {
    static const StoredSignIn kTradier{405,
                                       407,
                                       false,
                                       408,
                                       true,
                                       kDay,
                                       L" (with AUTO-RENEW)",
                                       L"Please use the secure Tradier webpage above to sign in and approve "
                                       L"jov for use with your account. Your "
                                       L"credentials remain unknown to jov but Tradier grants permission, "
                                       L"valid for 24 hours. Once authorized this "
                                       L"page will close and you will be able to work with Tradier market "
                                       L"data for the assigned period, needing to "
                                       L"renew for continued access."};
    static const StoredSignIn kTda{
        268,
        271,
        false,
        272,
        false,
        kDay,
        L"",
        L"Please use the secure TDAmeritrade webpage above to sign in and approve jov for use with your "
        L"account. Your "
        L"credentials remain unknown to jov but TDA grants permission, valid for 90 days to this "
        L"installation to work "
        L"with market data (no other service is currently used). Once authorized this page will close and "
        L"you will be "
        L"able to work with TDA market data for the assigned period, needing to renew for continued access."};
    static const StoredSignIn kSchwab{420,
                                      423,
                                      false,
                                      424,
                                      false,
                                      kDay,
                                      L"",
                                      L"Please use the secure Schwab webpage above to sign in and approve "
                                      L"jov2 for use with your account. Your "
                                      L"credentials remain unknown to jov2 but Schwab grants permission, "
                                      L"valid for 7 days to this installation to "
                                      L"work with market data (no other service is currently used). Once "
                                      L"authorized this page will close and you "
                                      L"will be able to work with Schwab market data for the assigned "
                                      L"period, needing to renew for continued "
                                      L"access."};
    static const StoredSignIn kETrade{433,
                                      437,
                                      true,
                                      438,
                                      true,
                                      kDayAndTime,
                                      L"",
                                      L"Please use the secure ETrade webpage above to sign in and approve "
                                      L"jov for use with your account. Your "
                                      L"credentials remain unknown to jov but ETrade grants permission to "
                                      L"access their services for the assigned "
                                      L"period, needing to renew for continued access."};
    switch (broker) {
        case SignInBroker::kTradier:
            return kTradier;
        case SignInBroker::kTDAmeritrade:
            return kTda;
        case SignInBroker::kSchwab:
            return kSchwab;
        case SignInBroker::kETrade:
            break;
    }
    return kETrade;
}

double DateOption(const CGlobalOptions& options, std::int32_t id, bool isDouble) {
    return isDouble ? options.GetDoubleOption(id) : static_cast<double>(options.GetLongOption(id));
}

}  // namespace

CString FormatOleDate(double oleDate, const wchar_t* format) {
    if (!(oleDate > 0)) return CString();
    return COleDateTime(oleDate).Format(format);
}

SignInStatus FillSignInStatus(SignInBroker broker, const CGlobalOptions& options) {
    const StoredSignIn& stored = StoredSignInOf(broker);
    SignInStatus result;
    result.instruction = stored.instruction;
    if (options.GetStringOption(stored.token).IsEmpty()) {
        result.status = L"No Access";
        return result;
    }
    const double authorizedOn = DateOption(options, stored.authorizedOn, stored.authorizedOnIsDouble);
    if (authorizedOn > 0) result.status = L"Authorized on " + FormatOleDate(authorizedOn, kDay);
    const double validTill = DateOption(options, stored.validTill, stored.validTillIsDouble);
    if (validTill > 0) {
        const CString till = FormatOleDate(validTill, stored.validTillFormat) + stored.suffix;
        result.status += L", Valid till " + till;
        result.successMessage = L"Valid till " + till;
    }
    result.signedIn = true;
    return result;
}

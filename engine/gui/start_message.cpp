#include "engine/gui/start_message.h"

#include <cwctype>

#include "common/helpers/text_cipher.h"
#include "engine/core/json_document.h"
#include "engine/gui/open_url.h"
#include "engine/settings/global_options.h"
#include "platform/win/text_convert.h"

namespace {

constexpr std::int32_t kStoredDateOption = 208;
constexpr std::int32_t kStoredCountOption = 209;
constexpr int kLowestVersion = 62210;
constexpr int kCountOnFirstRun = 99;
constexpr int kCountAfterLinkClick = 98;
constexpr std::size_t kKeyLength = 24;

// The decimal length before "~" must be the number of characters after it.
bool SplitPayload(const CString& pending, CString& payload) {
    const int tilde = pending.Find(L'~');
    if (tilde < 1) return false;
    long length = 0;
    for (int i = 0; i < tilde; ++i) {
        if (!std::iswdigit(pending[i]) || length > 100000000) return false;
        length = length * 10 + (pending[i] - L'0');
    }
    payload = pending.Mid(tilde + 1);
    return payload.GetLength() == length;
}

}  // namespace

StartMessageSecrets ReadStartMessageSecrets(const CGlobalOptions& options) {
    return {options.GetStringOption(kStartMessageKeyOption),
            options.GetStringOption(kStartMessageStartMarkerOption),
            options.GetStringOption(kStartMessageEndMarkerOption)};
}

bool ReadStartMessage(const CString& pending, const StartMessageSecrets& secrets, StartMessage& message) {
    if (static_cast<std::size_t>(secrets.key.GetLength()) != kKeyLength || secrets.startMarker.IsEmpty() ||
        secrets.endMarker.IsEmpty())
        return false;
    CString payload;
    if (!SplitPayload(pending, payload)) return false;
    const std::string key = jov::Utf8FromWide(secrets.key.GetString());
    const CString plain = DecryptText(payload, key.c_str(), kCipherTextBase64);
    CJsonDocument document;
    if (plain.IsEmpty() || !document.Parse(jov::Utf8FromWide(plain.GetString()).c_str())) return false;
    CString startMarker, endMarker;
    return document.GetRootString(L"MessageStartValidator", startMarker) &&
           startMarker == secrets.startMarker && document.GetRootString(L"CaptionText", message.caption) &&
           document.GetRootInt(L"MessageType", message.type) &&
           document.GetRootInt(L"MessageShowCount", message.showCount) &&
           document.GetRootInt(L"MessageDate", message.date) &&
           document.GetRootInt(L"MinVersion", message.minVersion) &&
           document.GetRootInt(L"EngineSpecific", message.engineSpecific) &&
           document.GetRootString(L"MessageText", message.text) &&
           document.GetRootString(L"LinkText", message.linkText) &&
           (document.GetRootString(L"WebLink", message.webLink), true) &&
           document.GetRootString(L"MessageEndValidator", endMarker) && endMarker == secrets.endMarker;
}

bool CountStartMessageShowing(CGlobalOptions& options, const StartMessage& message, int today) {
    if (message.minVersion < kLowestVersion || message.engineSpecific == 1 || message.engineSpecific == 3)
        return false;
    const int storedDate = options.GetLongOption(kStoredDateOption);
    const int storedCount = options.GetLongOption(kStoredCountOption);
    if (storedDate == 0) {
        // The first message ever seen only marks the day; older messages never show.
        options.SetLongOption(kStoredDateOption, today);
        options.SetLongOption(kStoredCountOption, kCountOnFirstRun);
        return false;
    }
    if (storedDate > message.date) return false;
    int count = storedCount + 1;
    if (storedCount > message.showCount) {
        if (storedDate == message.date) return false;
        count = 1;
    }
    options.SetLongOption(kStoredDateOption, message.date);
    options.SetLongOption(kStoredCountOption, count);
    return true;
}

bool OnStartMessageLink(CGlobalOptions& options, int messageDate, const CString& webLink) {
    options.SetLongOption(kStoredDateOption, messageDate);
    options.SetLongOption(kStoredCountOption, kCountAfterLinkClick);
    // Only an https address leaves the program; anything else just closes the popup.
    return webLink.GetLength() > 8 && webLink.Left(8).CompareNoCase(L"https://") == 0 &&
           OpenUrlInBrowser(webLink);
}

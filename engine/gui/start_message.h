#pragma once
// The maker's start-up message: its wire form (a length, "~", then the enciphered JSON record)
// read and validated, and the rule that decides, with two settings, whether this start shows it.
// The key and the two markers are settings, empty until the maker's are set: no message
// validates before then.

#include <cstdint>

#include "platform/win/cstring.h"

class CGlobalOptions;

struct StartMessage {
    CString caption;
    int type = 0;
    int showCount = 0;
    int date = 0;  // whole days of the OLE date numbering; also the message's identity
    int minVersion = 0;
    int engineSpecific = 0;
    CString text;
    CString linkText;
    CString webLink;  // empty when the message has none
};

struct StartMessageSecrets {
    CString key;  // 24 characters
    CString startMarker;
    CString endMarker;
};

// Setting ids of the maker's addresses and of the message's key and markers.
inline constexpr std::int32_t kMakerWebSiteOption = 970;
inline constexpr std::int32_t kMakerContactOption = 971;
inline constexpr std::int32_t kStartMessageKeyOption = 972;
inline constexpr std::int32_t kStartMessageStartMarkerOption = 973;
inline constexpr std::int32_t kStartMessageEndMarkerOption = 974;

StartMessageSecrets ReadStartMessageSecrets(const CGlobalOptions& options);

// True when the pending text is a whole, deciphered and complete message for these secrets.
bool ReadStartMessage(const CString& pending, const StartMessageSecrets& secrets, StartMessage& message);

// Decides against settings 208 (date of the message last counted) and 209 (its count) whether
// the message shows at this start, and writes them as it counts; `today` in whole OLE days.
bool CountStartMessageShowing(CGlobalOptions& options, const StartMessage& message, int today);

// The popup's link was clicked: the message is not shown again (unless it asks for 98 showings
// or more) and its address opens, only when it is https. Whether the address was handed to the
// browser.
bool OnStartMessageLink(CGlobalOptions& options, int messageDate, const CString& webLink);

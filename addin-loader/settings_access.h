#pragma once
// The loader's access to the engine's settings in the registry: keys below a base path, and the
// deciphering of protected text settings.

#include <memory>

#include "common/settings/registry_key.h"
#include "platform/win/cstring.h"

class CGlobalOptionsLite;

// The key base + sub-key under the current user, opened (or created when asked); null when that
// fails.
std::unique_ptr<CRegistryKey> OpenRegistryKeyPath(const CString& base, const CString& subKey, bool create);

// A protected setting's plain text: Base64, DES-EDE2 with an HMAC-SHA1 check, keyed with the pass
// phrase. Empty when the check fails or the text is damaged.
CString DecryptOptionString(const CString& stored, const char* passPhrase);
// The same with the pass phrase of the options store (its SETTINGSPASSPHRASE setting).
CString DecryptOptionString(const CString& stored, const CGlobalOptionsLite& options);

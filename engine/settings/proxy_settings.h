#pragma once
// The engine's proxy settings applied to one page download: the proxy address and port when
// the proxy is switched on, and the proxy credentials only when the user asked for them too.

class CGlobalOptions;
class CWebGrab;

// Option ids of the proxy settings.
namespace jov::options::ids {
inline constexpr int kProxyAddress = 16;    // PROXYADDRESS
inline constexpr int kProxyPort = 17;       // PROXYPORT (a number held as text)
inline constexpr int kProxyUse = 18;        // PROXYUSE
inline constexpr int kProxyId = 50;         // PROXYID
inline constexpr int kProxyPassword = 51;   // PROXYPW
inline constexpr int kProxyUseSecure = 52;  // PROXYUSESECURE
}  // namespace jov::options::ids

// Sets the grab's proxy from the options (nothing without options or with the proxy off).
void ApplyProxySettings(CWebGrab& grab, const CGlobalOptions* options);

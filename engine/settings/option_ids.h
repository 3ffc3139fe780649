#pragma once
// Option ids of the engine's settings that several of its parts name. The lite store's own ids
// are in common/settings/global_options_lite.h.

#include <cstdint>

#include "common/settings/global_options_lite.h"

namespace jov::options::ids {

// Where the market time service asks for the time: the servers (a text, host names separated
// by commas), the port and the answer time-out in milliseconds. Settings of this system's own.
inline constexpr std::int32_t kTimeServers = 901;
inline constexpr std::int32_t kTimeServerPort = 902;
inline constexpr std::int32_t kTimeServerTimeout = 903;

}  // namespace jov::options::ids

namespace jov::options::ids {

// Where the providers are reached: base addresses of their REST interfaces. Settings of this
// system's own, so that a provider that moves (or a test's fake server) needs no new build.
inline constexpr std::int32_t kEodhdApiHost = 904;
inline constexpr std::int32_t kFmpApiHost = 905;
inline constexpr std::int32_t kYahooCookieHost = 906;
inline constexpr std::int32_t kYahooQueryHost = 907;
// Tiingo: the REST interface and the websocket streams (kept apart so that each can move).
inline constexpr std::int32_t kTiingoApiHost = 940;
inline constexpr std::int32_t kTiingoStreamHost = 941;
inline constexpr std::int32_t kCoinMarketCapApiHost = 930;
// ProfitScore: the data-stream interface and its key (enciphered in the registry, never logged;
// its default is the key the product ships with).
inline constexpr std::int32_t kProfitScoreApiKey = 942;
inline constexpr std::int32_t kProfitScoreApiHost = 943;
// FinDynamics: the facts and estimates interface (its user and password are settings 183/184).
inline constexpr std::int32_t kFinDynamicsApiHost = 944;
// EODHD's and FMP's websocket streams (FMP serves stocks and cryptocurrencies on two hosts).
inline constexpr std::int32_t kEodhdStreamHost = 945;
inline constexpr std::int32_t kFmpStockStreamHost = 946;
inline constexpr std::int32_t kFmpCryptoStreamHost = 947;
// The maker's web server (version check and alert); no default, and while empty nothing is asked.
inline constexpr std::int32_t kMakerWebHost = 931;
// The maker's own data service; empty until it is given, and while empty nothing is sent.
inline constexpr std::int32_t kOwnDataHost = 920;
// The finance web site that serves the web-history source's CSV pages ("host" or "host:port");
// empty until it is given.
inline constexpr std::int32_t kWebHistoryHost = 921;

}  // namespace jov::options::ids

namespace jov::options::ids {

// The key that new local database files are encrypted with (enciphered in the registry, never
// logged). Its default opens every file written with the default.
inline constexpr std::int32_t kDatabaseKey = 908;
// The CA-bundle setting: a PEM file or folder of the certificate authorities TLS peers are
// verified against (a company proxy's or private server's own authority); empty: the standard
// environment variables, else the system's store. The network layer reads it by this id.
inline constexpr std::int32_t kCaBundle = 909;

}  // namespace jov::options::ids

namespace jov::options::ids {

// The root of the MetaStock folder tree that the PremiumData sources read; empty: "trading data"
// in the user's data folder.
inline constexpr std::int32_t kMetaStockFolder = 932;
// The Stockwatch web server with its scheme; its requests carry the user's login id and password.
inline constexpr std::int32_t kStockwatchHost = 933;
// TD Ameritrade: the API host (REST, OAuth and user principals) and the application's OAuth
// client id, used when the user has no consumer key of their own.
inline constexpr std::int32_t kTdaApiHost = 960;
inline constexpr std::int32_t kTdaClientId = 961;
// 1: the historic source list offers TD Ameritrade's history (source 1005); 0 by default, as
// its interface has been folded into Schwab's.
inline constexpr std::int32_t kTdaHistoricOffered = 962;

}  // namespace jov::options::ids

namespace jov::options::ids {

// E*Trade: the application's consumer key and secret (the secret enciphered in the registry and
// never logged), the REST interface's base address ("https://host") and the authorization page
// the sign-in opens. Empty until the user gives them; while the key is empty nothing is asked.
inline constexpr std::int32_t kETradeConsumerKey = 955;
inline constexpr std::int32_t kETradeConsumerSecret = 956;
inline constexpr std::int32_t kETradeApiHost = 957;
inline constexpr std::int32_t kETradeAuthorizePage = 958;

// Schwab: the REST interface's base host (without scheme), the application's key and secret
// (the secret enciphered in the registry and never logged) and the redirect address registered
// for the application, kept percent-encoded as it is sent.
inline constexpr std::int32_t kSchwabApiHost = 975;
inline constexpr std::int32_t kSchwabAppKey = 976;
inline constexpr std::int32_t kSchwabAppSecret = 977;
inline constexpr std::int32_t kSchwabRedirectUri = 978;
// 1: the raw accounts and transactions answers are also written to cache files (the user's alone).
inline constexpr std::int32_t kSchwabDumpAnswers = 463;

}  // namespace jov::options::ids

namespace jov::options::ids {

// Tradier: the REST interface's base address ("https://host"), the market-event stream's base
// address ("wss://host"), and the application's OAuth client id and secret (the secret enciphered
// in the registry and never logged).
inline constexpr std::int32_t kTradierApiHost = 980;
inline constexpr std::int32_t kTradierStreamHost = 981;
inline constexpr std::int32_t kTradierClientId = 982;
inline constexpr std::int32_t kTradierClientSecret = 983;

}  // namespace jov::options::ids

namespace jov::options::ids {

// The brokers' authorization hosts ("https://host"; plain http only for a loopback host) and the
// web pages their preference pages link to.
inline constexpr std::int32_t kTdaAuthHost = 1101;
inline constexpr std::int32_t kSchwabAuthHost = 1102;
inline constexpr std::int32_t kTradierAuthHost = 1103;
inline constexpr std::int32_t kSchwabWebSite = 1104;
inline constexpr std::int32_t kTradierWebSite = 1105;
inline constexpr std::int32_t kTdaWebSite = 1106;
inline constexpr std::int32_t kETradeWebSite = 1107;
inline constexpr std::int32_t kBrokerTipsWebSite = 1108;
inline constexpr std::int32_t kTdaConsumerKeyHelp = 1109;
// The maker's redirect pages that pass a sign-in's answer on to the local listener, by listener
// port: the first serves 8601 and 8418, the others 8503, 12301 and 22006. TD Ameritrade's sign-in
// sends the page of the current port, and Schwab's while its own redirect address is empty; with
// no page the listener's own loopback address is sent.
inline constexpr std::int32_t kListenerRedirectPage = 1110;  // 1110 to 1113
// The listener's ports, in the order it tries them ("8601,8418,8503,12301,22006"), read at the
// engine's start; a text that is no list of ports gives that sequence. Another engine on the
// machine (another user's) listens on the same ports while its sign-in is open: an engine that
// must never meet it takes ports of its own.
inline constexpr std::int32_t kListenerPorts = 1115;
// The Yahoo service's sign-in page ("https://host/..."; plain http only for a loopback host): the
// engine's sign-in fills a login form only on a page of this host.
inline constexpr std::int32_t kYahooSignInPage = 1114;

}  // namespace jov::options::ids

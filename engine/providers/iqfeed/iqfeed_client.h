#pragma once
// What the engine knows of the local IQFeed client: its ports (from the client's registry key),
// whether it runs, how it is launched, and which symbols may be put into its commands.

#include <cstdint>

#include "platform/win/cstring.h"

// Registry key of the client's port settings (current user).
inline constexpr const wchar_t* kIQFeedStartupKey = L"Software\\DTN\\IQFeed\\Startup";
inline constexpr int kIQFeedStatusLog = 7;
inline constexpr int kIQFeedHistoryLog = 1003;

// A port value of the client's key: a terminated text gives its leading decimal integer (an
// empty text 0); a missing key or value, another value type or an unterminated text the default.
int GetIQFeedPort(const wchar_t* valueName, int defaultPort);
int GetIQFeedLookupPort();
int GetIQFeedAdminPort();
int GetIQFeedLevel1Port();

// "The client runs": its admin port on 127.0.0.1 accepts a connection.
bool IsIQFeedClientRunning();
// Starts the client from the launch setting (program and arguments, split like a command line
// with double quotes, run without a shell). False when the setting is empty, the program could
// not be started, or the client it started last still runs.
bool LaunchIQFeedClient();
// The client the launch setting started last has not ended: it may still be opening its ports.
bool IsLaunchedIQFeedClientRunning();

// A long setting of the engine options (0 while there are none).
std::int32_t IQFeedLongSetting(std::int32_t id);

// A symbol may go into a client command only when it is not empty and holds no comma and no
// control character: either would end the command early and start another.
bool IsSafeIQFeedSymbol(const CString& symbol);

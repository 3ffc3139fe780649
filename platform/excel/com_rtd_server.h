#pragma once
// The RTD servers of the system as the host reaches them: a server named by its programmatic
// identifier is created through COM (in-process or as a local server that COM starts) and driven
// through its IRtdServer. Its IRTDUpdateEvent callback is an object of ours that passes
// UpdateNotify to the host; it may be called from any thread. A host thread that has not entered
// a single-threaded apartment receives the callback on COM's own threads, so the host need not
// pump messages while it waits for updates.

#include <memory>
#include <string>

#include "platform/excel/export.h"
#include "platform/excel/rtd_server.h"

namespace jov::excel {

// The server registered under the identifier, started through COM; null when there is none or it
// cannot be created.
JOV_EXCEL_API std::unique_ptr<RtdServer> CreateComRtdServer(const std::wstring& progId);

// Makes COM's RTD servers the default of every host the program creates from now on.
JOV_EXCEL_API void InstallComRtdServers();

}  // namespace jov::excel

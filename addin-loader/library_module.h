#pragma once
// What the loader library is as a process-level module: its own file, the options object it
// creates at start-up, the registered window messages and the "jovExcel" mutex, the binding of
// the add-in library's CallRTD, the diagnostic bridge test, and its hook on Excel's message loop.

#include <functional>

#include "common/addin_seam/loader_interface.h"
#include "platform/win/cstring.h"

class CAddinCommon;
class CGlobalOptionsLite;

// The loader library's own file.
CString LoaderLibraryPath();
// The registered message "exceljov" (and "exceljovrtd", which nothing consumes).
UINT ExcelJovMessage();
// The thread message that brings the desktop opener's late failure to open the help back to the
// host's thread (its exit status as the word parameter).
UINT HelpNotOpenedMessage();

// Application start-up: creates the options object, reads every setting, and hands it to the
// add-in object. Idempotent.
void StartLibrary();
CGlobalOptionsLite* LibraryOptions();
void DeleteLibraryOptions();

// The bridge program beside the loader library registers itself (its register switch) unless a
// registration naming an existing program is found: what the installer would have done.
void RegisterBridgeBeside(const CString& libraryPath);

// Loads the add-in library at the path and binds its CallRTD; null when either fails.
CallRtdFunction BindCallRtd(const CString& path, void** module);

// The diagnostic formula's bridge test: finds the bridge's class, creates it as a local server
// and tells the user how that went.
void RunBridgeTest(const CString& bridgeProgId);

void InstallExcelMessageHook(CAddinCommon* addin);
void RemoveExcelMessageHook(CAddinCommon* addin);

#pragma once
// The bridge's registration as a COM local server under HKEY_CLASSES_ROOT, written by the
// register switches and removed by the unregister switches. Registry errors are not reported: a
// key that cannot be written is left out and the others are still written.

#include "platform/win/cstring.h"

// Creates key\subKey (or key alone) and sets its default value when text is given; 1 on success,
// 0 when the key cannot be created. Values are narrow REG_SZ, their length with the terminator.
int SetKeyDefault(const CString& key, const CString& subKey, const wchar_t* text);
// Writes the keys of the class, its programmatic identifiers and its type library for the module.
// A library (a name ending in ".so") registers as an in-process server, a program as a local one.
int RegisterServer(const CString& modulePath, const wchar_t* friendlyName,
                   const wchar_t* versionIndependentProgId, const wchar_t* progId);
// Removes every key RegisterServer writes, with everything beneath them.
void UnregisterServer();

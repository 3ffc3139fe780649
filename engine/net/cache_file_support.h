#pragma once
// What the cache files need of the platform: the current time for file ages, the text-mode
// form of file content, and the report of a file that cannot be opened.

#include <ctime>
#include <string>

#include "platform/win/cstring.h"

namespace jov::net {

// "Now" for the age of cache files.
std::time_t CacheClockNow();

// The bytes of a text file written in text mode: UTF-8 without a byte-order mark, every line
// feed as CR LF, characters that have no encoding (lone surrogates, values past Unicode) as "#".
std::string TextModeBytes(const CString& content);

// The message shown when a cache file cannot be opened for writing, by the failure's errno:
// "JOV: <file>  Already in Use, Cannot Open" for a file in use, else
// "JOV: <file>  An OS File Error Occured, Cannot Open".
CString CacheFileOpenFailureText(const CString& fileName, int error);
void ReportCacheFileOpenFailure(const CString& fileName, int error);

}  // namespace jov::net

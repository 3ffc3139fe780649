#pragma once
// What the cache files add to the platform's files: the text-mode form of file content and the
// report of a cache file that cannot be opened.

#include "platform/win/cstring.h"

namespace jov::net {

// Content as a text file written in text mode holds it: every line feed as CR LF, characters
// that have no encoding (lone surrogates, values past Unicode) as "#".
CString TextModeContent(const CString& content);

// The message for a cache file that could not be opened, by the CFileException cause: "JOV: "
// and the file name, then "  Already in Use, Cannot Open" for a sharing violation or
// "  An OS File Error Occured, Cannot Open" for the causes that point at the system; empty for
// no cause, a generic failure and a missing file (nothing is shown then).
CString CacheFileOpenFailureText(const CString& fileName, int cause);
// Shows that message in a system-modal error box (nothing when the text is empty).
void ReportCacheFileOpenFailure(const CString& fileName, int cause);

}  // namespace jov::net

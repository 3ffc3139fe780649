#pragma once
// The names the quote record shows for the issue-type codes of the own data service.

#include "platform/win/cstring.h"

// The name of an issue-type code ("cs" gives "Common Stock"); the code is compared whole and
// case-sensitively, the first match wins, and an unknown code gives an empty name.
void GetIssueTypeName(const CString& issueTypeCode, CString& name);

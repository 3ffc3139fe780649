#pragma once
// CYahooCookieCrumb: the cookie and crumb Yahoo wants before it answers quote requests. Fetch
// collects the A3 cookie from the cookie host and asks the query host for the crumb; attempts
// are limited to 16 for the life of the record.

#include "platform/win/cstring.h"

class CYahooCookieCrumb {
  public:
    static constexpr int kMaxAttempts = 16;

    // True when the cookie and the crumb were obtained (the record is then valid).
    bool Fetch();

    bool valid = false;
    CString cookie;
    CString crumb;
    int attempts = 0;
};

#pragma once
// The TD Ameritrade access token as the historical side needs it: usable now, or renewed.

#include <functional>

// The TD Ameritrade client installs its renewal here (null removes it): it asks for new tokens
// and answers whether a usable access token resulted.
void SetTdaTokenRenewer(std::function<bool()> renewer);
// True while the stored access token is still valid; once it has expired, the renewal's answer
// (false while no client can renew it).
bool RefreshTDAToken();

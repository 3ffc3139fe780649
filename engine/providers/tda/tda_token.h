#pragma once
// The TD Ameritrade access token as every TD Ameritrade user needs it: usable now, or renewed
// under one lock for all threads, with the retries stopped after repeated failures.

#include <functional>

// The TD Ameritrade client installs its renewal here (null removes it): it asks for new tokens
// with the stored refresh token and answers whether a usable access token resulted.
void SetTdaTokenRenewer(std::function<bool()> renewer);
// True when the access token of option 269 can be used now. An expired token is renewed once
// the refresh token is there and retrying has not been stopped (option 280); after more than
// 30 failed renewals, "Too many failures - stop retrying." is logged once and every later call
// answers false at once.
bool RefreshTDAToken();

// Failed renewals since the engine started.
int GetTdaRefreshFailures();
// Tests start from an engine that has not failed yet.
void ResetTdaRefreshFailures();

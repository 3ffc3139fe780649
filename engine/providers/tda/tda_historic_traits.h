#pragma once
// TD Ameritrade's traits for the historic core: its historical source asks only while the user's
// access token can be used, renewed first when it has expired.

// Called once at start-up, before the historic thread starts.
void RegisterTDAHistoricTraits();

#pragma once
// The IQFeed historical source's transfers: each one history session on the client's lookup
// port. Installed once at the engine's start.

// Lets the historic thread's IQFeed transfer list make history sessions.
void InstallIQFeedHistoryTransfers();

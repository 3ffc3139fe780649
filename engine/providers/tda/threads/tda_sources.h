#pragma once
// TD Ameritrade's sources as the engine starts them: the renewal of the user's access token, the
// streaming thread of its stream (9) and snapshot (12) sources, the history connection (1005)
// with its traits, and the connection that backfills the stream's live quotes.

void RegisterTDASources();

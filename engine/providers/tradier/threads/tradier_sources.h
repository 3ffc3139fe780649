#pragma once
// Tradier's sources as the engine starts them: the streaming threads of its REST (CTradierInfo)
// and websocket sources, the history connection (1002), the connection that backfills the
// websocket's live quotes, and the option-chain updater.

void RegisterTradierSources();

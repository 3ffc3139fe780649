#pragma once
// Schwab's sources as the engine starts them: the streaming threads of its REST and websocket
// sources, the history connection (1028), the connection that backfills the live quotes of its
// stream (11), and the option-chain updater.

void RegisterSchwabSources();

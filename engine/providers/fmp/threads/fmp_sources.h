#pragma once
// FMP's sources as the engine starts them: the polling (18) and websocket streaming threads, the
// history connection (1037) and the database updater.

void RegisterFMPSources();

#pragma once
// EODHD's sources as the engine starts them: the polling (16) and websocket streaming threads,
// the history connection (1031) and the database updater.

void RegisterEODHDSources();

#pragma once
// Tiingo's sources as the engine starts them: the REST streaming thread (5), the websocket
// streaming thread (20) and the daily history connection (1025).

void RegisterTiingoSources();

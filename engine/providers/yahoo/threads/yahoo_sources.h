#pragma once
// Yahoo's sources as the engine starts them: the streaming thread of its day quotes (1) and the
// history connection (1001).

void RegisterYahooSources();

#pragma once
// E*Trade's sources as the engine starts them: the streaming thread of its quotes (3) and the
// history connection (1027).

void RegisterETradeSources();

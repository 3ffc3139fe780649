#pragma once
// The own data service's sources as the engine starts them: the streaming thread that keeps its
// quote set current (17) and the history connection (1032).

void RegisterOwnDataSources();

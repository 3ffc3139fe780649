#pragma once
// FinDynamics' source as the engine starts it: the streaming thread that fetches the items of its
// quote set's symbols (2005), and the symbol records that answer its formulas.

void RegisterFinDynamicsSources();

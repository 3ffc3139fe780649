#pragma once
// FinDynamics' source as the engine starts it: its quote set (2005), the streaming thread that
// fetches the items of the set's symbols, and the symbol records that answer its formulas.

void RegisterFinDynamicsSources();

#pragma once
// The historic database and the retrieval types sit below the options and read their settings
// and the exchange clock through a seam of their own. Once an options object is the engine's
// (SetGlobalOptions), that seam reads it.

// Points the historic layers' settings at the engine's options object (read through
// GetGlobalOptions at every call, so no options object is ever read after it is gone).
void ConnectHistoricLayersToOptions();

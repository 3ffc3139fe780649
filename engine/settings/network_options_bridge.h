#pragma once
// The network layer sits below the options and reads settings by id (data folders of cache
// files, the crash-reporting switch) and the market-day test through seams of its own. Once an
// options object is the engine's (SetGlobalOptions), these seams read it.

// Points the network layer's settings and market-day test at the engine's options object (read
// through GetGlobalOptions at every call, so no options object is ever read after it is gone).
void ConnectNetworkLayerToOptions();

#pragma once
// The engine-wide Interactive Brokers connected indicator: set once the streaming connection
// has opened, cleared when a subscription fails on it. Any thread may read it.

void SetIBConnectedIndicator(bool connected);
bool IsIBConnectedIndicatorSet();

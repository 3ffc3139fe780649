#pragma once
// Norgate's sources as the engine starts them: the history connection that asks the bridge on a
// message thread for each of the Norgate databases' sources, and the Norgate updater that keeps
// the local copy of those databases.

void RegisterNorgateSources();

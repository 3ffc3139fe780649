#pragma once
// Interactive Brokers' sources as the engine starts them: the streaming thread of its source, the
// account feed it carries, and the history connections of the IB pool.

void RegisterIBSources();

#pragma once
// The data-source names a script may pass, in the real-time and the historical numbering. Each
// list starts with "<UNUSED>", so that a script passing it gets source 4 or 1026.

#include "common/settings/source_list.h"

namespace jov::script {

// Adds only the "<UNUSED>" entries (the first slot of each list).
void AddUnusedSources(CSourceList& realtime, CSourceList& historical);
// Adds the remaining entries of both lists, each in its order.
void AddNamedSources(CSourceList& realtime, CSourceList& historical);

}  // namespace jov::script

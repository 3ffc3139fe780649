// The library's start-up and shutdown: what runs when the loader maps libjov2.so into the
// process and when it unmaps it.

#include "addin/xll_life_cycle.h"

namespace {

__attribute__((constructor)) void LibraryAttach() { Jov2LibraryLoad(); }

__attribute__((destructor)) void LibraryDetach() { Jov2LibraryUnload(); }

}  // namespace

// The programs the companion's road tests start, where the build put them.

#include "tests/integration/companion_program_road_test.h"

namespace jov::test::companion {

const char* EngineProgramPath() { return JOV_ENGINE_PROGRAM; }
const char* CompanionProgramPath() { return JOV_COMPANION_PROGRAM; }

}  // namespace jov::test::companion

#include "engine/core/engine_shutdown_flag.h"

std::atomic<bool> EngineShutdownFlag{false};

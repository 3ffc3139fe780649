#include "engine/providers/ib/ib_connected_indicator.h"

#include <atomic>

namespace {

std::atomic<bool> gConnected{false};

}  // namespace

void SetIBConnectedIndicator(bool connected) { gConnected.store(connected, std::memory_order_release); }

bool IsIBConnectedIndicatorSet() { return gConnected.load(std::memory_order_acquire); }

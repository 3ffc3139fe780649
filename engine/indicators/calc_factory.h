#pragma once
// The calculator classes by type id (the indicator kind of a catalogue entry).

#include <cstdint>
#include <memory>

#include "engine/indicators/calc_base.h"

// A new calculator of the kind made with the block; null for a kind without a class here.
std::unique_ptr<CCalcBase> MakeCalculatorOfKind(std::int32_t kind, const CCalcParamBlock& block);

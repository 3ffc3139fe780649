// A calculator's stored state as the state store reads it back from its HistCalcs row: the Boost
// binary archive of its outputs and rows, every value of the state read as a calculator reads it,
// and the state written back as the store saves it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "engine/indicators/calc_base_data.h"
#include "engine/indicators/rec_hist_calcs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::unique_ptr<CCalcBaseData> state = ReadCalcStateBlob(std::span(data, size), 45380.5);
    if (!state) return 0;
    // Every value the state says it holds is there to be read.
    if (static_cast<std::size_t>(state->RowCount()) * static_cast<std::size_t>(state->Width()) >
        state->ValueCount())
        __builtin_trap();
    for (std::int32_t row = 0; row < state->RowCount(); ++row)
        for (std::int32_t column = 1; column <= state->Width(); ++column) (void)state->Value(row, column);
    WriteCalcStateBlob(*state);
    return 0;
}

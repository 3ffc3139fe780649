#pragma once
// One line of Tiingo's daily prices CSV ("date,close,high,low,open,volume,adjClose,adjHigh,
// adjLow,adjOpen,adjVolume,divCash,splitFactor") read into a bar straight from the answer's
// bytes. Well-formed lines (an ISO date and thirteen non-empty fields) are read here without
// building texts; any other line goes to the shared line parser, which gives the same bar.

#include <memory>
#include <string_view>

#include "engine/model/bars/historic_bar.h"

std::unique_ptr<CHistoricBar> ReadTiingoPriceLine(std::string_view line);

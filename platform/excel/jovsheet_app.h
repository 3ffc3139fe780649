#pragma once
// jovsheet: the command-line front of the host. It loads the add-in as Excel does and evaluates
// worksheet formulas given on the command line, or one per line on standard input, each into the
// next cell of column A of the first sheet (so a formula may refer to the cells above it), and
// prints each cell's value or error text. With --watch it stays and prints cells again whenever
// RTD brings them new values, and a line that begins with ':' is a command of the add-in (its
// ribbon's or its menu's); --ribbon also shows the add-in's ribbon tab as a window on a display.

#include <atomic>
#include <functional>
#include <iosfwd>

#include "platform/excel/export.h"

namespace jov::excel {

class SheetDesktop;

// Runs jovsheet; returns the process exit code (0, 1 when the add-in cannot be loaded or `out`
// can take no more, 2 for bad usage). The loop of --watch ends when `stop` becomes true, and
// when `out` fails or `outputReaderGone` says that nobody reads it any more (a pipe whose reader
// ended: `jovsheet --watch | head`; such an end needs no word on `err`). With --ribbon the
// windows are the desktop's (none without one). A watch stopped while `in` has not ended leaves
// its reader waiting for the next line to the end of the process: `in` must live as long (as the
// program's standard input does).
JOV_EXCEL_API int RunJovsheet(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
                              const std::atomic<bool>& stop, SheetDesktop* desktop = nullptr,
                              const std::function<bool()>& outputReaderGone = {});

}  // namespace jov::excel

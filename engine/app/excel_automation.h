#pragma once
// The Excel detection's connection to Excel's application object through automation.

#include <memory>

#include "engine/app/excel_detection.h"

// Creates "Excel.Application"; null when no Excel is registered or it cannot be started.
std::unique_ptr<IExcelApplication> ConnectExcelByAutomation();

#include "addin/exports/export_shapes.h"

const char kExportEmptyText[] = "";

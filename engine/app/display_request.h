#pragma once
// The display settings that a client sends with request code 2002: 62 integers carried in the
// request's cells, read into a connection's block in block order.

#include "engine/core/display_settings_block.h"

class CRequestArray;

// Reads the 62 values (a cell that is not VT_I4 reads 0); every value that differs from the one
// held is stored and sets the block's changed flag. True when the flag is set afterwards.
bool ReadDisplaySettings(const CRequestArray& request, DisplaySettingsBlock& block);

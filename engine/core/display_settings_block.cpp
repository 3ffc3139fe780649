#include "engine/core/display_settings_block.h"

void InitDisplaySettingsBlock(DisplaySettingsBlock& block) {
    block.firstFlag = 1;
    block.secondFlag = 0;
    block.changed = 0;
    block.values.fill(0);
}

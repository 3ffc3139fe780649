#include "platform/ui/body_layout.h"

#include <algorithm>

namespace jov::ui {

BodyLayout LayOutBody(int width, int height, int toolbarHeight) {
    width = std::max(0, width);
    height = std::max(0, height);
    toolbarHeight = std::clamp(toolbarHeight, 0, height);
    BodyLayout layout;
    layout.toolbar = RECT{0, 0, width, toolbarHeight};
    // Two pixels narrower than the body and two shorter than the space under the toolbar.
    const int contentWidth = std::max(0, width - 2);
    const int contentHeight = std::max(0, height - toolbarHeight - 2);
    layout.content = RECT{1, toolbarHeight, 1 + contentWidth, toolbarHeight + contentHeight};
    layout.frame = RECT{layout.content.left - 1, layout.content.top - 1, layout.content.right + 1,
                        layout.content.bottom + 1};
    return layout;
}

}  // namespace jov::ui

#pragma once
// The resources of the programs' windows, in place of the resources compiled into a Windows
// executable: looked up by kind and number. Icons and images are small SVG texts compiled in; an
// image may be a strip of square cells of its height, cut by the window that shows it.

#include <string_view>

namespace jov::ui {

// A command's picture is looked up by its command id: the image of its toolbar button.
enum class ResourceKind { Icon, Image, CommandImage };

// The resource's text; empty when the table holds no such resource.
std::string_view FindResource(ResourceKind kind, unsigned id);

}  // namespace jov::ui

#pragma once
// The resources of the programs' windows, in place of the resources compiled into a Windows
// executable: looked up by kind and number. Icons and images are small SVG texts compiled in; an
// image may be a strip of square cells of its height, cut by the window that shows it.

#include <span>
#include <string_view>

namespace jov::ui {

// A command's picture is looked up by its command id: the image of its toolbar button.
enum class ResourceKind { Icon, Image, CommandImage };

struct ResourceEntry {
    ResourceKind kind;
    unsigned id;
    std::string_view text;
};

// The resource's text; empty when the table holds no such resource.
std::string_view FindResource(ResourceKind kind, unsigned id);

// A program's own resources, looked up before the shared table: each program numbers its icons,
// images and toolbar pictures itself, as its executable's resources would, so the same number may
// mean another picture in another program. Given at the start, before the windows that show them
// are made; a program may give several tables (the first given is looked up first), and a table
// given again is kept once. The entries must outlive the program's windows.
void UseProgramResources(std::span<const ResourceEntry> resources);

}  // namespace jov::ui

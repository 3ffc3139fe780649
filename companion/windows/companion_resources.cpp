#include "companion/windows/companion_resources.h"

#include <array>

#include "platform/ui/resource_table.h"

namespace jov::companion {

namespace {

using jov::ui::ResourceEntry;
using jov::ui::ResourceKind;

constexpr std::array kCompanionResources = {
    // New: a blank page.
    ResourceEntry{
        ResourceKind::CommandImage, 57600,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><path d="M3.5 1.5 H10 L12.5 4 V14.5 H3.5 Z" fill="#ffffff" stroke="#5a5a5a"/></svg>)svg"},
    // Open: a folder.
    ResourceEntry{
        ResourceKind::CommandImage, 57601,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><path d="M1.5 4.5 H6 L7.5 6 H14.5 V13.5 H1.5 Z" fill="#f6d98a" stroke="#9a6a10"/></svg>)svg"},
    // Save: a disk.
    ResourceEntry{
        ResourceKind::CommandImage, 57603,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><rect x="1.5" y="1.5" width="13" height="13" fill="#2d5f9a" stroke="#1d3f6a"/><rect x="4" y="2" width="8" height="5" fill="#ffffff"/><rect x="4" y="10" width="8" height="4" fill="#dce8f6"/></svg>)svg"},
    // Cut: scissors.
    ResourceEntry{
        ResourceKind::CommandImage, 57635,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><circle cx="4.5" cy="12" r="2.5" fill="none" stroke="#5a5a5a" stroke-width="1.5"/><circle cx="11.5" cy="12" r="2.5" fill="none" stroke="#5a5a5a" stroke-width="1.5"/><path d="M6 10 L11 2 M10 10 L5 2" stroke="#5a5a5a" stroke-width="1.5"/></svg>)svg"},
    // Copy: two pages.
    ResourceEntry{
        ResourceKind::CommandImage, 57634,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><rect x="1.5" y="1.5" width="8" height="10" fill="#ffffff" stroke="#5a5a5a"/><rect x="6.5" y="4.5" width="8" height="10" fill="#ffffff" stroke="#5a5a5a"/></svg>)svg"},
    // Paste: a clipboard with a page.
    ResourceEntry{
        ResourceKind::CommandImage, 57637,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><rect x="2.5" y="2.5" width="9" height="12" fill="#c8a060" stroke="#6a4a20"/><rect x="5" y="1" width="4" height="3" fill="#5a5a5a"/><rect x="7.5" y="6.5" width="7" height="8" fill="#ffffff" stroke="#5a5a5a"/></svg>)svg"},
    // Move Row Up: an arrow up.
    ResourceEntry{
        ResourceKind::CommandImage, 32857,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><polygon points="8,2 14,9 10,9 10,14 6,14 6,9 2,9" fill="#2a9a3a" stroke="#1a6a2a"/></svg>)svg"},
    // Move Row Down: an arrow down.
    ResourceEntry{
        ResourceKind::CommandImage, 32859,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><polygon points="8,14 14,7 10,7 10,2 6,2 6,7 2,7" fill="#2a9a3a" stroke="#1a6a2a"/></svg>)svg"},
    // Move Row To Tab: an arrow into a tab.
    ResourceEntry{
        ResourceKind::CommandImage, 32862,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><path d="M8.5 4.5 H14.5 V14.5 H1.5 V7.5 H8.5 Z" fill="#dce8f6" stroke="#2d5f9a"/><path d="M2 3 H7 M5 1 L7 3 L5 5" fill="none" stroke="#c07a10" stroke-width="1.5"/></svg>)svg"},
    // View 1.
    ResourceEntry{ResourceKind::CommandImage, 32864, R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><rect x="1.5" y="1.5" width="13" height="13" rx="2" fill="#dce8f6" stroke="#2d5f9a"/><text x="8" y="12" font-family="sans-serif" font-size="10" font-weight="bold" text-anchor="middle" fill="#1d3f6a">1</text></svg>)svg"},
    // View 2.
    ResourceEntry{
        ResourceKind::CommandImage, 32865,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><rect x="1.5" y="1.5" width="13" height="13" rx="2" fill="#dce8f6" stroke="#2d5f9a"/><text x="8" y="12" font-family="sans-serif" font-size="10" font-weight="bold" text-anchor="middle" fill="#1d3f6a">2</text></svg>)svg"},
    // View 3.
    ResourceEntry{
        ResourceKind::CommandImage, 32866,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><rect x="1.5" y="1.5" width="13" height="13" rx="2" fill="#dce8f6" stroke="#2d5f9a"/><text x="8" y="12" font-family="sans-serif" font-size="10" font-weight="bold" text-anchor="middle" fill="#1d3f6a">3</text></svg>)svg"},
    // View 4.
    ResourceEntry{
        ResourceKind::CommandImage, 32867,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><rect x="1.5" y="1.5" width="13" height="13" rx="2" fill="#dce8f6" stroke="#2d5f9a"/><text x="8" y="12" font-family="sans-serif" font-size="10" font-weight="bold" text-anchor="middle" fill="#1d3f6a">4</text></svg>)svg"},
    // Field Chooser: a list of columns.
    ResourceEntry{
        ResourceKind::CommandImage, 32872,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><rect x="1.5" y="1.5" width="13" height="13" fill="#ffffff" stroke="#5a5a5a"/><path d="M4 5 H12 M4 8 H12 M4 11 H12" stroke="#2d5f9a" stroke-width="1.5"/></svg>)svg"},
    // Unsort: sort arrows crossed out.
    ResourceEntry{
        ResourceKind::CommandImage, 32870,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><path d="M4 2 V13 M2 11 L4 13 L6 11 M11 14 V3 M9 5 L11 3 L13 5" fill="none" stroke="#2d5f9a" stroke-width="1.5"/><path d="M2 2 L14 14" stroke="#c0302a" stroke-width="1.5"/></svg>)svg"},
    // Print: a printer.
    ResourceEntry{
        ResourceKind::CommandImage, 57607,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><rect x="4.5" y="1.5" width="7" height="5" fill="#ffffff" stroke="#5a5a5a"/><rect x="1.5" y="6.5" width="13" height="6" fill="#b8b8b8" stroke="#5a5a5a"/><rect x="4.5" y="10.5" width="7" height="4" fill="#ffffff" stroke="#5a5a5a"/></svg>)svg"},
    // Help Topics: a question mark.
    ResourceEntry{
        ResourceKind::CommandImage, 57666, R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><circle cx="8" cy="8" r="6.5" fill="#2d5f9a"/><path d="M5.8 6 Q6 3.8 8 3.8 Q10.3 3.8 10.3 6 Q10.3 7.4 8.6 8.2 Q8 8.5 8 9.6" fill="none" stroke="#ffffff" stroke-width="1.6"/><rect x="7.2" y="11" width="1.6" height="1.6" fill="#ffffff"/></svg>)svg"},
    // The tabs' image strip: cell 0 marks a tab whose rows alert (a red disc with a white bar).
    ResourceEntry{
        ResourceKind::Image, 129,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><circle cx="8" cy="8" r="6.5" fill="#d42020" stroke="#6a0c0c"/><rect x="7.1" y="3.5" width="1.8" height="6" fill="#ffffff"/><rect x="7.1" y="10.8" width="1.8" height="1.8" fill="#ffffff"/></svg>)svg"},
};

}  // namespace

void UseCompanionResources() { jov::ui::UseProgramResources(kCompanionResources); }

}  // namespace jov::companion

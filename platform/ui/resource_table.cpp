#include "platform/ui/resource_table.h"

#include <array>
#include <vector>

namespace jov::ui {

namespace {

using Resource = ResourceEntry;

// The programs' tables, given on the toolkit's thread before their windows are made and read on
// it as they are made.
std::vector<std::span<const ResourceEntry>> gProgramResources;

// The tray icons: a disc in the state's colour, a red square when the historical data is behind,
// a red mark when the last connection failed.
// clang-format off
constexpr std::
    array
        kResources =
            {
                Resource{
                    ResourceKind::Icon, 225,
                    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><circle cx="8" cy="8" r="7" fill="#22a83a" stroke="#0c5a1a"/></svg>)"},
                Resource{
                    ResourceKind::Icon, 226,
                    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><circle cx="8" cy="8" r="7" fill="#22a83a" stroke="#0c5a1a"/><rect x="9" y="9" width="6" height="6" fill="#d42020"/></svg>)"},
                Resource{
                    ResourceKind::Icon, 227,
                    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><circle cx="8" cy="8" r="7" fill="#d42020" stroke="#6a0c0c"/></svg>)"},
                Resource{
                    ResourceKind::Icon, 229,
                    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><circle cx="8" cy="8" r="7" fill="#e8c220" stroke="#7a6410"/><rect x="7" y="3" width="2" height="7" fill="#d42020"/><rect x="7" y="11" width="2" height="2" fill="#d42020"/></svg>)"},
                Resource{
                    ResourceKind::Icon, 230,
                    R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><circle cx="8" cy="8" r="7" fill="#e8c220" stroke="#7a6410"/><rect x="9" y="9" width="6" height="6" fill="#d42020"/></svg>)"},
                // The programs' own small icon: a blue tile with a white J.
                Resource{
                    ResourceKind::Icon, 128,
                    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect x="0.5" y="0.5" width="15" height="15" rx="3" fill="#1d5fb4" stroke="#0b2f5e"/><path d="M10 3 V10 Q10 13 7 13 Q4.5 13 4 10.5" fill="none" stroke="#ffffff" stroke-width="2"/></svg>)svg"},
                // The same with an alert mark: a red disc with a white bar in the lower right corner.
                Resource{
                    ResourceKind::Icon, 164,
                    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect x="0.5" y="0.5" width="15" height="15" rx="3" fill="#1d5fb4" stroke="#0b2f5e"/><path d="M10 3 V10 Q10 13 7 13 Q4.5 13 4 10.5" fill="none" stroke="#ffffff" stroke-width="2"/><circle cx="12" cy="12" r="4" fill="#d42020" stroke="#6a0c0c"/><rect x="11.25" y="9.5" width="1.5" height="3" fill="#ffffff"/><rect x="11.25" y="13.2" width="1.5" height="1.3" fill="#ffffff"/></svg>)svg"},
                // The companion's About box icon, 32x32: a portfolio sheet with a rising line on the
                // programs' blue tile.
                Resource{
                    ResourceKind::Icon, 176,
                    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32">)svg"
                    R"svg(<rect x="1" y="1" width="30" height="30" rx="6" fill="#1d5fb4" stroke="#0b2f5e"/>)svg"
                    R"svg(<rect x="7" y="6" width="18" height="21" rx="1.5" fill="#ffffff" stroke="#0b2f5e"/>)svg"
                    R"svg(<path d="M10 11 H22 M10 15 H22" stroke="#9ab4d8" stroke-width="1.5"/>)svg"
                    R"svg(<polyline points="9,24 13,20 16,22 22,16" fill="none" stroke="#1f9a3a")svg"
                    R"svg( stroke-width="2" stroke-linejoin="round"/></svg>)svg"},
                // The product logo of the About box, 194x48: the name on a blue band with a rising line.
                Resource{
                    ResourceKind::Image, 224,
                    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="194" height="48"><defs><linearGradient id="band" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#2f7fd8"/><stop offset="1" stop-color="#123f7a"/></linearGradient></defs><rect x="1" y="1" width="192" height="46" rx="8" fill="url(#band)" stroke="#0b2f5e" stroke-width="2"/><g fill="none" stroke="#ffffff" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"><path d="M30 10 V29 Q30 38 22 38 Q15 38 13 32"/><ellipse cx="54" cy="24" rx="11" ry="14"/><path d="M74 10 L85 38 L96 10"/><path d="M104 16 Q106 10 113 10 Q121 10 121 17 Q121 23 113 29 L104 38 H122"/></g><polyline points="134,38 146,30 156,33 170,18 184,12" fill="none" stroke="#7fe08a" stroke-width="3" stroke-linejoin="round"/><circle cx="184" cy="12" r="3" fill="#7fe08a"/></svg>)svg"},
                // The message images, seven cells of 32x32: envelope with clip, card, pin, people, open
                // envelope, bell, globe.
                Resource{
                    ResourceKind::Image, 241,
                    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="224" height="32"><g stroke="#3a3a3a" stroke-width="1.5" stroke-linejoin="round">)svg"
                    R"svg(<g><rect x="3" y="9" width="26" height="18" fill="#f4f0e0"/><polyline points="3,9 16,20 29,9" fill="none"/><path d="M22 4 V14 Q22 17 25 17 Q28 17 28 14 V6" fill="none" stroke="#8a8a8a"/></g>)svg"
                    R"svg(<g transform="translate(32,0)"><rect x="3" y="7" width="26" height="18" rx="2" fill="#e8f0fa"/><circle cx="10" cy="14" r="3" fill="#7aa7d8"/><path d="M16 12 H26 M16 16 H26 M7 21 H26" fill="none"/></g>)svg"
                    R"svg(<g transform="translate(64,0)"><path d="M16 17 V29" fill="none" stroke-width="2"/><circle cx="16" cy="11" r="7" fill="#d83a3a"/></g>)svg"
                    R"svg(<g transform="translate(96,0)"><circle cx="11" cy="10" r="5" fill="#f2c49a"/><path d="M2 28 Q2 17 11 17 Q20 17 20 28 Z" fill="#4f86c6"/><circle cx="22" cy="11" r="4" fill="#f2c49a"/><path d="M17 28 Q17 18 23 18 Q30 18 30 28 Z" fill="#6aa84f"/></g>)svg"
                    R"svg(<g transform="translate(128,0)"><polygon points="3,14 16,4 29,14 29,29 3,29" fill="#f4f0e0"/><rect x="8" y="8" width="16" height="12" fill="#ffffff"/><polyline points="3,14 16,23 29,14" fill="none"/></g>)svg"
                    R"svg(<g transform="translate(160,0)"><path d="M16 3 Q24 3 24 13 V20 L28 25 H4 L8 20 V13 Q8 3 16 3 Z" fill="#f0c020"/><circle cx="16" cy="27.5" r="3" fill="#c08a10"/></g>)svg"
                    R"svg(<g transform="translate(192,0)"><circle cx="16" cy="16" r="13" fill="#7ec0ee"/><ellipse cx="16" cy="16" rx="6" ry="13" fill="none"/><path d="M3 16 H29 M5 9 H27 M5 23 H27" fill="none"/></g>)svg"
                    R"svg(</g></svg>)svg"},
                // The Preferences sheet's page headers, three cells of 32x32, one per category of its
                // tree: a gear (general settings), stacked discs beside a rising line (data settings),
                // a plug on a globe (settings of each data source).
                Resource{
                    ResourceKind::Image, 163,
                    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="32">)svg"
                    R"svg(<g stroke="#2c4a78" stroke-width="1.5" stroke-linejoin="round">)svg"
                    R"svg(<circle cx="16" cy="16" r="11" fill="#6f95c8" stroke-dasharray="4.3 2.6" stroke-width="5"/>)svg"
                    R"svg(<circle cx="16" cy="16" r="8" fill="#9dbbe3"/><circle cx="16" cy="16" r="3.5" fill="#ffffff"/>)svg"
                    R"svg(<g transform="translate(32,0)"><ellipse cx="12" cy="8" rx="9" ry="3.5" fill="#f0c24a"/>)svg"
                    R"svg(<path d="M3 8 V24 Q12 30 21 24 V8" fill="#f7d77e"/><path d="M3 14 Q12 19 21 14 M3 19 Q12 24 21 19" fill="none"/>)svg"
                    R"svg(<polyline points="18,27 23,20 26,23 30,13" fill="none" stroke="#1f9a3a" stroke-width="2.5"/></g>)svg"
                    R"svg(<g transform="translate(64,0)"><circle cx="14" cy="17" r="11" fill="#7ec0ee"/>)svg"
                    R"svg(<ellipse cx="14" cy="17" rx="5" ry="11" fill="none"/><path d="M3 17 H25 M5 11 H23 M5 23 H23" fill="none"/>)svg"
                    R"svg(<rect x="20" y="3" width="9" height="8" rx="1.5" fill="#d8d8d8"/>)svg"
                    R"svg(<path d="M22 3 V0.5 M27 3 V0.5 M24.5 11 V15" fill="none" stroke-width="2"/></g>)svg"
                    R"svg(</g></svg>)svg"},
                // The tray menu's logo strip, 24 pixels wide: the letters of the name one under the
                // other over the programs' tile. The menu fills the strip below it with a gradient.
                Resource{
                    ResourceKind::Image, 165,
                    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="96">)svg"
                    R"svg(<rect width="24" height="96" fill="#f6931e"/>)svg"
                    R"svg(<g fill="none" stroke="#ffffff" stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round">)svg"
                    R"svg(<path d="M15 7 V17 Q15 21 11 21 Q7.5 21 7 17.5"/><ellipse cx="12" cy="34" rx="5" ry="6.5"/>)svg"
                    R"svg(<path d="M7 47 L12 60 L17 47"/></g>)svg"
                    R"svg(<rect x="3" y="72" width="18" height="18" rx="3" fill="#1d5fb4" stroke="#0b2f5e"/>)svg"
                    R"svg(<path d="M14.5 75.5 V84 Q14.5 87.5 11 87.5 Q8 87.5 7.5 84.5" fill="none" stroke="#ffffff" stroke-width="2.2"/>)svg"
                    R"svg(</svg>)svg"},
};
// clang-format on

}  // namespace

void UseProgramResources(std::span<const ResourceEntry> resources) {
    for (const std::span<const ResourceEntry>& given : gProgramResources)
        if (given.data() == resources.data() && given.size() == resources.size()) return;
    gProgramResources.push_back(resources);
}

std::string_view FindResource(ResourceKind kind, unsigned id) {
    for (const std::span<const ResourceEntry>& table : gProgramResources)
        for (const Resource& resource : table)
            if (resource.kind == kind && resource.id == id) return resource.text;
    for (const Resource& resource : kResources)
        if (resource.kind == kind && resource.id == id) return resource.text;
    return {};
}

}  // namespace jov::ui

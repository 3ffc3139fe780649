#include "platform/ui/resource_table.h"

#include <array>

namespace jov::ui {

namespace {

struct Resource {
    ResourceKind kind;
    unsigned id;
    std::string_view text;
};

// The tray icons: a disc in the state's colour, a red square when the historical data is behind,
// a red mark when the last connection failed.
constexpr std::array kResources = {
    Resource{ResourceKind::Icon, 225,
             R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><circle cx="8" cy="8" r="7" fill="#22a83a" stroke="#0c5a1a"/></svg>)"},
    Resource{ResourceKind::Icon, 226,
             R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><circle cx="8" cy="8" r="7" fill="#22a83a" stroke="#0c5a1a"/><rect x="9" y="9" width="6" height="6" fill="#d42020"/></svg>)"},
    Resource{ResourceKind::Icon, 227,
             R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><circle cx="8" cy="8" r="7" fill="#d42020" stroke="#6a0c0c"/></svg>)"},
    Resource{ResourceKind::Icon, 229,
             R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><circle cx="8" cy="8" r="7" fill="#e8c220" stroke="#7a6410"/><rect x="7" y="3" width="2" height="7" fill="#d42020"/><rect x="7" y="11" width="2" height="2" fill="#d42020"/></svg>)"},
    Resource{ResourceKind::Icon, 230,
             R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><circle cx="8" cy="8" r="7" fill="#e8c220" stroke="#7a6410"/><rect x="9" y="9" width="6" height="6" fill="#d42020"/></svg>)"},
};

}  // namespace

std::string_view FindResource(ResourceKind kind, unsigned id) {
    for (const Resource& resource : kResources)
        if (resource.kind == kind && resource.id == id) return resource.text;
    return {};
}

}  // namespace jov::ui

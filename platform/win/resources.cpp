#include "platform/win/resources.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "platform/win/library.h"

namespace jov::win {
namespace {

struct ChainEntry {
    const ResourceModule* module;
    std::filesystem::path file;  // the library that holds the table
};

struct Chain {
    std::shared_mutex lock;
    std::vector<ChainEntry> entries;  // newest last
};

Chain& TheChain() {
    // Never destroyed: libraries unloaded at exit still take their tables back.
    static Chain* chain = new Chain;
    return *chain;
}

std::filesystem::path FileOfLibrary(HMODULE library) {
    link_map* map = nullptr;
    if (!library || dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
    std::error_code ec;
    std::filesystem::path file = std::filesystem::canonical(map->l_name, ec);
    return ec ? std::filesystem::path(map->l_name) : file;
}

template <typename Resource>
const Resource* FindIn(std::span<const Resource> table, UINT id) {
    auto found = std::find_if(table.begin(), table.end(), [id](const Resource& r) { return r.id == id; });
    return found == table.end() ? nullptr : &*found;
}

// The first resource that the lookup finds in the one table or along the chain, newest first.
template <typename Resource, typename Lookup>
const Resource* Find(const ResourceModule* in, Lookup lookup) {
    if (in) return lookup(*in);
    Chain& chain = TheChain();
    std::shared_lock guard(chain.lock);
    for (auto it = chain.entries.rbegin(); it != chain.entries.rend(); ++it)
        if (const Resource* found = lookup(*it->module)) return found;
    return nullptr;
}

}  // namespace

void AddResourceModule(const ResourceModule& module) {
    std::filesystem::path file = ModuleFileOf(&module);
    Chain& chain = TheChain();
    std::unique_lock guard(chain.lock);
    chain.entries.push_back({&module, std::move(file)});
}

void RemoveResourceModule(const ResourceModule& module) {
    Chain& chain = TheChain();
    std::unique_lock guard(chain.lock);
    std::erase_if(chain.entries, [&](const ChainEntry& e) { return e.module == &module; });
}

const ResourceModule* FindResourceModule(HMODULE library) {
    const std::filesystem::path file = FileOfLibrary(library);
    if (file.empty()) return nullptr;
    Chain& chain = TheChain();
    std::shared_lock guard(chain.lock);
    for (const ChainEntry& e : chain.entries)
        if (e.file == file) return e.module;
    return nullptr;
}

const DialogResource* FindDialogResource(UINT id, const ResourceModule* in) {
    return Find<DialogResource>(in, [id](const ResourceModule& m) { return FindIn(m.dialogs, id); });
}

const MenuResource* FindMenuResource(UINT id, const ResourceModule* in) {
    return Find<MenuResource>(in, [id](const ResourceModule& m) { return FindIn(m.menus, id); });
}

const StringResource* FindStringResource(UINT id, const ResourceModule* in) {
    return Find<StringResource>(in, [id](const ResourceModule& m) { return FindIn(m.strings, id); });
}

const ToolbarResource* FindToolbarResource(UINT id, const ResourceModule* in) {
    return Find<ToolbarResource>(in, [id](const ResourceModule& m) { return FindIn(m.toolbars, id); });
}

const ImageResource* FindImageResource(ImageFormat format, UINT id, const ResourceModule* in) {
    return Find<ImageResource>(in, [format, id](const ResourceModule& m) -> const ImageResource* {
        for (const ImageResource& image : m.images)
            if (image.format == format && image.id == id) return &image;
        return nullptr;
    });
}

}  // namespace jov::win

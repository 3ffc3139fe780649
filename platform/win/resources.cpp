#include "platform/win/resources.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>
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

bool SameTypeName(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towupper(x) == std::towupper(y);
           });
}

// The icons handed out: a handle is the place of its image here, plus one. An image seen once
// keeps its handle, as a shared icon of Windows does.
struct Icons {
    std::mutex lock;
    std::vector<const ImageResource*> images;
};

Icons& TheIcons() {
    static Icons* icons = new Icons;  // handles stay valid during exit
    return *icons;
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

const DataResource* FindDataResource(std::wstring_view type, UINT id, const ResourceModule* in) {
    return Find<DataResource>(in, [type, id](const ResourceModule& m) -> const DataResource* {
        for (const DataResource& data : m.data)
            if (data.id == id && SameTypeName(data.type, type)) return &data;
        return nullptr;
    });
}

HICON LoadIconResource(UINT id, const ResourceModule* in) {
    const ImageResource* image = FindImageResource(ImageFormat::Icon, id, in);
    if (!image) return nullptr;
    Icons& icons = TheIcons();
    std::lock_guard guard(icons.lock);
    auto known = std::find(icons.images.begin(), icons.images.end(), image);
    if (known == icons.images.end()) known = icons.images.insert(icons.images.end(), image);
    return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(known - icons.images.begin()) + 1);
}

const ImageResource* GetIconImage(HICON icon) {
    const auto number = reinterpret_cast<std::uintptr_t>(icon);
    Icons& icons = TheIcons();
    std::lock_guard guard(icons.lock);
    if (number == 0 || number > icons.images.size()) return nullptr;
    return icons.images[number - 1];
}

}  // namespace jov::win

#include "engine/historic/metastock/metastock_instance.h"

#include <mutex>

#include "engine/historic/metastock/metastock_reader.h"
#include "engine/settings/data_folders.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"

CString MetaStockFolder() {
    const CGlobalOptions* options = GetGlobalOptions();
    CString folder = options ? options->GetStringOption(jov::options::ids::kMetaStockFolder) : CString();
    if (folder.IsEmpty()) folder = jov::options::DataRoot() + L"trading data";
    return jov::options::WithFinalSeparator(folder);
}

std::shared_ptr<CMetaStockReader> SetUpMetaStockReader() {
    static std::mutex creation;
    std::lock_guard<std::mutex> guard(creation);
    CGlobalOptions* options = GetGlobalOptions();
    if (!options) return nullptr;
    std::shared_ptr<CMetaStockReader> reader = options->GetMetaStockReader();
    if (!reader) {
        reader = std::make_shared<CMetaStockReader>(MetaStockFolder());
        options->SetMetaStockReader(reader);
    }
    return reader;
}

std::shared_ptr<CMetaStockReader> CurrentMetaStockReader() {
    const CGlobalOptions* options = GetGlobalOptions();
    return options ? options->GetMetaStockReader() : nullptr;
}

#pragma once
// Items read from JSON texts as FMP answers them: one element, or every element of an array.

#include <rapidjson/document.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/json_item.h"

namespace jov::fmp::test {

inline std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(JOV_TEST_DATA_DIR) + "/fmp/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Items copy what they read, so the document may go.
template <class Item>
std::unique_ptr<Item> Read(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str());
    return std::make_unique<Item>(std::make_unique<CJsonItem>(&document));
}

template <class Item>
std::vector<std::unique_ptr<Item>> ReadList(const std::string& json) {
    rapidjson::Document document;
    document.Parse(json.c_str());
    std::vector<std::unique_ptr<Item>> items;
    for (CJsonItem array(&document); array.hasCurrent; array.Next())
        items.push_back(std::make_unique<Item>(array.GetChild()));
    return items;
}

}  // namespace jov::fmp::test

#include "tests/support/norgate/fake_norgate_data.h"

#include <cstdlib>
#include <fstream>

#include <cstdio>

CFakeNorgateData& CFakeNorgateData::Line(const std::string& type, const Fields& fields) {
    text_ += type;
    for (const auto& [key, value] : fields) text_ += "\t" + key + "=" + value;
    text_ += "\n";
    return *this;
}

CFakeNorgateData& CFakeNorgateData::Initialised(const std::string& connectionText) {
    Line("initialised", {{"value", "1"}});
    return Line("connection", {{"text", connectionText}});
}

CFakeNorgateData& CFakeNorgateData::Database(int kind, double updateTime) {
    return Line("database", {{"kind", std::to_string(kind)}, {"time", std::to_string(updateTime)}});
}

CFakeNorgateData& CFakeNorgateData::Asset(int kind, int id, const std::string& symbol,
                                          const std::string& name, const Fields& more) {
    Fields fields{
        {"kind", std::to_string(kind)}, {"id", std::to_string(id)}, {"symbol", symbol}, {"name", name}};
    fields.insert(fields.end(), more.begin(), more.end());
    return Line("asset", fields);
}

void CFakeNorgateData::Write() const {
    const char* home = std::getenv("JOV_HOME");
    const std::string file = std::string(home ? home : ".") + "/norgate-bridge.txt";
    const std::string temporary = file + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text_;
    }
    std::rename(temporary.c_str(), file.c_str());
}

std::string CFakeNorgateData::LibraryFolder() { return JOV_FAKE_NORGATE_DIR; }

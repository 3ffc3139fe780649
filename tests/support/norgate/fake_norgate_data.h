#pragma once
// The test side of the fake Norgate bridge: writes the file norgate-bridge.txt in $JOV_HOME that
// the fake serves. One line per item, a type then tab-separated key=value fields:
//   connection text=   initialised value=   threadfree value=   database kind= time=
//   asset kind= id= type= symbol= name= description= exchange= currency= gics= status= first=
//         last= count= dividend= eps=
//   membership asset= index= start= end=      assettype id= name=
//   indexlist symbol= id= kind= current=       member id= symbol=   (of the last index list)
//   memberdates index= asset= dates=a,b,c first= lastadd= lastremove= spanfirst= spanlast=
//   fundamental asset= field= value=   summary asset= first= second=   bar asset= date= close= volume=

#include <string>
#include <utility>
#include <vector>

class CFakeNorgateData {
  public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    CFakeNorgateData& Line(const std::string& type, const Fields& fields);
    // A complete usable bridge: initialised, with its connection text.
    CFakeNorgateData& Initialised(const std::string& connectionText = "Fake Norgate 1.0");
    CFakeNorgateData& Database(int kind, double updateTime);
    CFakeNorgateData& Asset(int kind, int id, const std::string& symbol, const std::string& name,
                            const Fields& more = {});
    // Writes the file (replacing an earlier one); the fake reads it on its next call.
    void Write() const;
    // Where the fake library lies (a folder of its own, for LD_LIBRARY_PATH of child processes).
    static std::string LibraryFolder();

  private:
    std::string text_;
};

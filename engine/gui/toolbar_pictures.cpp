#include "engine/gui/toolbar_pictures.h"

#include <array>
#include <mutex>

#include "platform/ui/resource_table.h"

namespace {

using jov::ui::ResourceEntry;
using jov::ui::ResourceKind;

// The drawings several commands share: each window numbers its own Refresh, Add Symbol and Field
// Chooser.

// Refresh: a circular arrow.
constexpr const char* kRefresh =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><path d="M13 8 A5 5 0 1 1 10.5 3.7" fill="none" stroke="#1f7a30" stroke-width="2"/><polygon points="9,1 14,3.5 9.5,6.5" fill="#1f7a30"/></svg>)svg";
// Add symbols: a green plus on a sheet.
constexpr const char* kAddSymbol =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><rect x="1.5" y="1.5" width="10" height="13" fill="#ffffff" stroke="#5a5a5a"/><path d="M4 5 H9 M4 8 H9" stroke="#9a9a9a"/><rect x="10" y="6" width="2.5" height="9" fill="#2a9a3a"/><rect x="6.75" y="9.25" width="9" height="2.5" fill="#2a9a3a"/></svg>)svg";
// Field chooser: three columns, the last one lifted out.
constexpr const char* kFieldChooser =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><rect x="1.5" y="4.5" width="4" height="10" fill="#dce8f6" stroke="#2d5f9a"/><rect x="5.5" y="4.5" width="4" height="10" fill="#dce8f6" stroke="#2d5f9a"/><rect x="10.5" y="1.5" width="4" height="10" fill="#f6d98a" stroke="#9a6a10"/></svg>)svg";

constexpr ResourceEntry Picture(unsigned command, const char* svg) {
    return ResourceEntry{ResourceKind::CommandImage, command, svg};
}

constexpr std::array kPictures = {
    // The board windows and the stock manager.
    Picture(32865, kRefresh),
    Picture(32866, kAddSymbol),
    Picture(32911, kFieldChooser),
    // The day list.
    Picture(32871, kRefresh),
    Picture(32872, kAddSymbol),
    // Field chooser of the day list, the downloader, the historic views and the provider windows.
    Picture(32912, kFieldChooser),
    // The intraday window.
    Picture(32909, kRefresh),
    Picture(32919, kFieldChooser),
    // The SQN window.
    Picture(32930, kRefresh),
    Picture(32933, kAddSymbol),
    // The historic views and the intraday downloader.
    Picture(32875, kRefresh),
    Picture(32876, kAddSymbol),
    // Choose symbol (the downloader shows it as a button): a price tag.
    Picture(
        32873,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><path d="M1.5 1.5 H8 L14.5 8 L8 14.5 L1.5 8 Z" fill="#f6d98a" stroke="#9a6a10"/><circle cx="5" cy="5" r="1.5" fill="#ffffff" stroke="#9a6a10"/><path d="M6.5 9.5 L9.5 6.5 M8 11 L11 8" stroke="#9a6a10"/></svg>)svg"),
    // Choose data source (likewise): a database drum.
    Picture(
        32874,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><path d="M2.5 3.5 V12.5 A5.5 2 0 0 0 13.5 12.5 V3.5" fill="#dce8f6" stroke="#2d5f9a"/><ellipse cx="8" cy="3.5" rx="5.5" ry="2" fill="#f2f6fc" stroke="#2d5f9a"/><path d="M2.5 6.5 A5.5 2 0 0 0 13.5 6.5 M2.5 9.5 A5.5 2 0 0 0 13.5 9.5" fill="none" stroke="#2d5f9a"/></svg>)svg"),
    // The downloader's list: start downloads, a green arrow down into a tray.
    Picture(
        32934,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><path d="M1.5 10 V14.5 H14.5 V10" fill="none" stroke="#5a5a5a" stroke-width="1.5"/><polygon points="8,12.5 12.5,7.5 9.5,7.5 9.5,1.5 6.5,1.5 6.5,7.5 3.5,7.5" fill="#2a9a3a" stroke="#1a6a2a"/></svg>)svg"),
    // The historic intraday window: refresh, a bar length added (a bar chart with a plus), regular
    // trading hours only (a clock face), field chooser.
    Picture(32939, kRefresh),
    Picture(
        32955,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><path d="M3 3 V13 M6 5 V11 M9 4 V12" stroke="#2d5f9a" stroke-width="2"/><rect x="12" y="8" width="2" height="7" fill="#2a9a3a"/><rect x="9.5" y="10.5" width="7" height="2" fill="#2a9a3a"/></svg>)svg"),
    Picture(
        32956,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><circle cx="8" cy="8" r="6.5" fill="#ffffff" stroke="#5a5a5a"/><path d="M8 4 V8 H11" fill="none" stroke="#c07a10" stroke-width="1.5"/></svg>)svg"),
    Picture(32940, kFieldChooser),
    // The provider windows and their period windows: requery all (two arrows going round), add
    // symbols (a plus).
    Picture(
        32943,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><path d="M3 7 A5 5 0 0 1 12 5" fill="none" stroke="#1d5fb4" stroke-width="2"/><polygon points="13,1 14,7 8.5,5" fill="#1d5fb4"/><path d="M13 9 A5 5 0 0 1 4 11" fill="none" stroke="#1d5fb4" stroke-width="2"/><polygon points="3,15 2,9 7.5,11" fill="#1d5fb4"/></svg>)svg"),
    Picture(
        32944,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><rect x="6.5" y="2" width="3" height="12" fill="#2a9a3a"/><rect x="2" y="6.5" width="12" height="3" fill="#2a9a3a"/></svg>)svg"),
    // The portfolio window: refresh, the brokers' data asked again (a broker's building with an
    // arrow going round), field chooser.
    Picture(32971, kRefresh),
    Picture(32972,
            R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><polygon points="1,5.5 7,1.5 13,5.5" fill="#dce8f6" stroke="#2d5f9a"/><path d="M3 6.5 V11 M5.7 6.5 V11 M8.3 6.5 V11 M11 6.5 V9" stroke="#2d5f9a" stroke-width="1.4"/><rect x="1.5" y="11.5" width="8" height="2" fill="#dce8f6" stroke="#2d5f9a"/><path d="M15 12 A3 3 0 1 1 13.2 9.2" fill="none" stroke="#1f7a30" stroke-width="1.6"/><polygon points="12,7.2 15.2,8.6 12.6,10.8" fill="#1f7a30"/></svg>)svg"),
    Picture(32976, kFieldChooser),
    // The status window: pause (two bars), copy the selection (two sheets), copy the whole log (a
    // sheet of lines with an arrow), empty the log (a red cross over a sheet), restart the
    // connection (an arrow going round a hub).
    Picture(
        32916,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><rect x="3.5" y="2.5" width="3" height="11" fill="#3d6fb0" stroke="#23466f"/><rect x="9.5" y="2.5" width="3" height="11" fill="#3d6fb0" stroke="#23466f"/></svg>)svg"),
    Picture(
        32918,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><rect x="1.5" y="1.5" width="8" height="10" fill="#ffffff" stroke="#5a5a5a"/><rect x="6.5" y="4.5" width="8" height="10" fill="#ffffff" stroke="#5a5a5a"/></svg>)svg"),
    Picture(
        32917,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><rect x="1.5" y="1.5" width="9" height="13" fill="#ffffff" stroke="#5a5a5a"/><path d="M3.5 4.5 H8.5 M3.5 7 H8.5 M3.5 9.5 H8.5 M3.5 12 H8.5" stroke="#7a7a7a"/><polygon points="11,5 15,8.5 11,12" fill="#2a9a3a"/></svg>)svg"),
    Picture(
        32928,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><rect x="2.5" y="1.5" width="10" height="13" fill="#ffffff" stroke="#5a5a5a"/><path d="M4 4 L13 13 M13 4 L4 13" stroke="#c0302a" stroke-width="2"/></svg>)svg"),
    Picture(
        32929,
        R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16" viewBox="0 0 16 16"><path d="M13 8 A5 5 0 1 1 10.5 3.7" fill="none" stroke="#c07a10" stroke-width="2"/><polygon points="9,1 14,3.5 9.5,6.5" fill="#c07a10"/><circle cx="8" cy="8" r="2" fill="#5a5a5a"/></svg>)svg"),
};

}  // namespace

void UseToolbarPictures() {
    static std::once_flag given;
    std::call_once(given, [] { jov::ui::UseProgramResources(kPictures); });
}

#pragma once
// What the engine says on the terminal it was started from, before and around its start: the
// help text, unknown switches, and the status logs it echoes when run in the foreground.

#include <ostream>
#include <vector>

#include "platform/win/cstring.h"

class CStatusLogMap;

// How the switches of one start are read.
struct CTerminalSwitches {
    bool help = false;       // --help, -h, /?: print the usage and end
    bool embedding = false;  // started by COM activation for a client
    CString unknown;         // the first switch the engine does not know; empty when none

    static CTerminalSwitches Read(const std::vector<CString>& arguments);
};

// The usage text that --help prints.
const char* EngineUsage();

// Exit code of a start whose switches end it before anything runs, or -1 to start: the help
// (0) or an unknown switch refused with one line on `err` (2).
int AnswerTerminalSwitches(const CTerminalSwitches& switches, std::ostream& out, std::ostream& err);

// The name a source's echoed lines carry: the quote source's name ("EODHD"), or a history
// source's name and "history" ("YAHOO history").
CString StatusLogName(int id);

// A foreground engine echoes its main log and every source's log to standard output; a source's
// lines carry its name in front, so a wrong key or host can be told from the terminal.
void EchoStatusLogs(CStatusLogMap& logs);

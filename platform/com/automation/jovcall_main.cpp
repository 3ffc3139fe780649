// jovcall: calls one method of an automation object from a terminal and prints the answer, as a
// script would call it.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/com/automation/jov_automation.h"
#include "platform/com/automation/value_text.h"
#include "platform/win/standard_output.h"
#include "platform/win/stop_signals.h"

namespace {

constexpr const char* kUsage =
    "usage: jovcall PROGID METHOD [ARGUMENT...]\n"
    "  Creates the automation object PROGID, calls METHOD with the arguments and prints its answer,\n"
    "  then the value of every ? argument after the call (arrays as tab-separated rows).\n"
    "  Every argument travels by reference, as a script's variable does. An argument is\n"
    "    a number           45352, -1, 2.5\n"
    "    true or false      a boolean\n"
    "    date:YYYY-MM-DD    a date (date:2024-03-01T10:30:00 with a time)\n"
    "    text:TEXT          a text, even one that reads as a number\n"
    "    [a,b;c,d]          a 2-D array: rows apart by ';', cells by ','\n"
    "    ?                  an empty variable for the method to write an answer into\n"
    "    anything else      a text\n"
    "  example: jovcall jovCom.jovAPI jovDayValue jovPrice AAPL EODHD ?\n"
    "           prints jovCom's status, then the price: 0 answered, 1 a formula the method\n"
    "           does not serve, 2 busy (the value is on its way: call again), 10 no value,\n"
    "           20 still being computed\n"
    "  Exit status: 0 when the call was made, 1 when it failed (no such class or method, wrong\n"
    "  number or kind of arguments, an error of the method) or its answer could not be printed,\n"
    "  2 for bad usage.\n";

}  // namespace

int main(int argc, char** argv) {
    jov::win::IgnoreBrokenPipes();
    if (argc >= 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::cout << kUsage;
        return jov::win::StandardOutputWritten("jovcall") ? 0 : 1;
    }
    if (argc < 3) {
        std::cerr << kUsage;
        return 2;
    }
    std::vector<jov_value*> arguments;
    std::vector<bool> wanted;
    auto freeAll = [&] {
        for (jov_value* value : arguments) jov_value_free(value);
    };
    for (int i = 3; i < argc; ++i) {
        std::string why;
        jov_value* value = jov::automation::ParseArgument(argv[i], why);
        if (!value) {
            std::cerr << "jovcall: argument " << (i - 2) << ": " << why << "\n";
            freeAll();
            return 2;
        }
        arguments.push_back(value);
        wanted.push_back(std::string(argv[i]) == "?");
    }
    jov_object* object = jov_create(argv[1]);
    for (const char* notice = jov_take_notice(); notice; notice = jov_take_notice())
        std::cerr << "jovcall: " << notice << "\n";
    if (!object) {
        std::cerr << "jovcall: " << jov_last_error() << "\n";
        freeAll();
        return 1;
    }
    jov_value* result = nullptr;
    const int status =
        jov_call(object, argv[2], static_cast<int>(arguments.size()), arguments.data(), &result);
    if (status != 0) {
        std::cerr << "jovcall: " << jov_last_error() << "\n";
    } else {
        std::cout << jov::automation::ValueText(result);
        for (std::size_t i = 0; i < arguments.size(); ++i)
            if (wanted[i]) std::cout << jov::automation::ValueText(arguments[i]);
    }
    // An answer that went nowhere (a full disk) is no call made for the script that reads it.
    const bool printed = status != 0 || jov::win::StandardOutputWritten("jovcall");
    jov_value_free(result);
    freeAll();
    jov_release(object);
    return status == 0 && printed ? 0 : 1;
}

// SPDX-License-Identifier: MIT
// Thrown to end the program from deep inside: the stop box's Esc, a
// terminal that has gone away, a signal that asks the program to end.
// main() catches it after the terminal is restored, prints the message and
// exits with the status, or, once the files are closed, ends by the signal.
#pragma once

#include <string>

namespace dk {

struct ProgramEnd {
    int status = 0;
    std::string message;
    int signal = 0;  // the signal that asked for the end, 0 for none
};

}  // namespace dk

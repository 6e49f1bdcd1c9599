// Thrown to end the program from deep inside: the stop box's Esc, a
// terminal that has gone away. main() catches it after the terminal is
// restored, prints the message and exits with the status.
#pragma once

#include <string>

namespace dk {

struct ProgramEnd {
    int status = 0;
    std::string message;
};

}  // namespace dk

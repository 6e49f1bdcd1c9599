// The printer: where a printout's bytes go. One printout is the bytes
// between its first print() and printDone(), whether it ended normally or
// was stopped.
#pragma once

#include <string>
#include <string_view>

namespace dk {

class Printer {
public:
    virtual ~Printer() = default;
    // Takes bytes of the printout. Returns false with a reason when the
    // printer cannot take them; the same bytes may be offered again.
    virtual bool print(std::string_view bytes, std::string& error) = 0;
    // The end of the printout: the printer may let go of the job.
    virtual void printDone() {}
};

}  // namespace dk

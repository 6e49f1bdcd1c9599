// SPDX-License-Identifier: MIT
// The printer: where a printout's bytes go. One printout is the bytes
// between its first print() and printDone(), whether it ended normally or
// was stopped; title() before it names it.
#pragma once

#include <string>
#include <string_view>

namespace dk {

class Printer {
public:
    virtual ~Printer() = default;
    // The name of the next printout: a PDF's title, a print job's name.
    virtual void title(std::string_view name) { (void)name; }
    // Takes bytes of the printout. Returns false with a reason when the
    // printer cannot take them; the same bytes may be offered again.
    virtual bool print(std::string_view bytes, std::string& error) = 0;
    // The end of the printout: the printer lets go of the job. A printer
    // that takes a printout only as a whole (a print spooler) may refuse
    // it here, with a reason; the printout is then kept, so that printDone
    // can be tried again or the printout given up with cancel().
    virtual bool printDone(std::string& error) {
        (void)error;
        return true;
    }
    virtual void cancel() {}
};

}  // namespace dk

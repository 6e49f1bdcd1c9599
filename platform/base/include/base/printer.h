// SPDX-License-Identifier: MIT
// The printer: where a printout's bytes go. One printout is the bytes
// between its first print() and printDone(), whether it ended normally or
// was stopped; title() before it names it.
#pragma once

#include <functional>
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
    // The file the printout just done was saved in because there is no
    // printer to take it, "" when it was printed. Asked once after
    // printDone succeeds.
    virtual std::string notice() { return {}; }

    // Asked over and over while print() or printDone() waits on a device
    // or a spooler that is slow to take the printout, so that the user is
    // never locked out: true when the user gives the printout up; the call
    // then returns false at once. Unset: nobody is asked.
    std::function<bool()> giveUp;

protected:
    bool givenUp() const { return giveUp && giveUp(); }
};

}  // namespace dk

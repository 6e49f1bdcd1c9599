// SPDX-License-Identifier: MIT
// The standard printer, chosen each time a printout starts:
//
//  1. a file, link or named pipe PRN in the data folder takes the raw
//     printer stream, appended to it (a real ESC/P printer, or anyone who
//     wants the bytes);
//  2. otherwise, when the system's print spooler has a destination (found
//     as CUPS finds it: print/spooler.h), the printout is made into a PDF
//     on the system's paper and handed to it as one job named by the
//     printout's title;
//  3. otherwise the PDF is saved in printouts/ in the data folder, as
//     YYYYMMDD-HHMMSS-<title>.pdf in local time (-2, -3 ... for a second
//     printout in the same second; nothing is ever overwritten), and the
//     notice says so.
//
// The PDF handed to the spooler is made in memory: an unwritable data
// folder does not stop a working printer. A job the spooler refuses, or
// that it does not answer for in time, is refused at the printout's end
// with a reason that says where the PDF was kept (printouts/, or the
// temporary folder when printouts/ cannot be written), so that nothing is
// lost; the printout can then be handed over again or given up.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/printer.h"
#include "print/prnprinter.h"

namespace dk::print {

class SystemPrinter : public Printer {
public:
    explicit SystemPrinter(std::string folder = ".");

    void title(std::string_view name) override { title_ = name; }
    bool print(std::string_view bytes, std::string& error) override;
    bool printDone(std::string& error) override;
    void cancel() override;
    std::string notice() override;

    // The moment a printout is named by (for the tests).
    std::function<std::time_t()> now = [] { return std::time(nullptr); };

private:
    enum class Route { None, Prn, Pdf };
    bool handOver(std::string& error);
    // The PDF saved under a new name in the folder ("printouts/NAME" or a
    // full path); false with the reason.
    bool keepIn(const std::string& folder, const std::string& shownAs, std::string& why);
    void forget();

    std::string folder_;
    std::string title_ = "printout";
    Route route_ = Route::None;
    PrnPrinter prn_;
    std::string stream_;  // the printout, for a PDF
    std::string pdf_;     // made from it once, at its end
    std::time_t started_ = 0;
    std::optional<std::string> kept_;  // where the PDF was kept after a refusal (full path)
    std::string notice_;
};

}  // namespace dk::print

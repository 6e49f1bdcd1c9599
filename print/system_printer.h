// SPDX-License-Identifier: MIT
// The standard printer, chosen each time a printout starts:
//
//  1. a file, link or named pipe PRN in the data folder takes the raw
//     printer stream, appended to it (a real ESC/P printer, or anyone who
//     wants the bytes);
//  2. otherwise, when the system's print spooler has a destination (CUPS:
//     LPDEST, then PRINTER, then `lpstat -d`), the printout is made into a
//     PDF and handed to it as one job, `lp -d DEST -t TITLE FILE`;
//  3. otherwise the PDF is saved in printouts/ in the data folder, as
//     YYYYMMDD-HHMMSS-<title>.pdf in local time (-2, -3 ... for a second
//     printout in the same second; nothing is ever overwritten).
//
// A job the spooler does not take (no lp, lp failing, no room for the
// file) is refused at the printout's end with a reason that says where the
// PDF was kept in printouts/, so that nothing is lost; the printout can then
// be handed over again or given up.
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

    // The moment a printout is named by (for the tests).
    std::function<std::time_t()> now = [] { return std::time(nullptr); };

private:
    enum class Route { None, Prn, Pdf };
    bool handOver(std::string& error);

    std::string folder_;
    std::string title_ = "printout";
    Route route_ = Route::None;
    PrnPrinter prn_;
    std::string stream_;  // the printout, for a PDF
    std::time_t started_ = 0;
    std::optional<std::string> kept_;  // the PDF kept in printouts/ after a refusal
};

// The print spooler's destination: LPDEST, PRINTER, or what `lpstat -d`
// names as the system default; nothing when there is none or no spooler.
std::optional<std::string> spoolerDestination();

// Runs a program found on PATH with the argument vector (no shell),
// standard input from /dev/null; gives its exit status (-1 when it could
// not be started) and what it wrote to standard output and error.
struct RunResult {
    int status = -1;
    std::string out, err;
};
RunResult runProgram(const std::vector<std::string>& argv);

}  // namespace dk::print

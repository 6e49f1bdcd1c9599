// SPDX-License-Identifier: MIT
// The printer PRN: a file in the data folder that takes the raw
// byte stream, appended (a file, a link to a printer device, or a named
// pipe that a spooler reads). It stays open for the whole printout, so a
// spooler sees one job.
//
// PRN is written without ever blocking the program: while the device
// takes nothing the keyboard is asked (Printer::giveUp) every tenth of a
// second, and a device that takes nothing for 30 seconds
// (DOMUSTAK_PRN_TIMEOUT seconds when set) is a printer that is not taking
// data. A link whose target is not there is no printer: nothing is made
// at the target.
#pragma once

#include <string>
#include <string_view>

#include "base/printer.h"

namespace dk::print {

class PrnPrinter : public Printer {
public:
    explicit PrnPrinter(std::string path = "PRN") : path_(std::move(path)) {}
    ~PrnPrinter() override;
    PrnPrinter(const PrnPrinter&) = delete;
    PrnPrinter& operator=(const PrnPrinter&) = delete;

    bool print(std::string_view bytes, std::string& error) override;
    bool printDone(std::string& error) override;
    void cancel() override { close(); }

private:
    bool open(std::string& error);
    void close();
    std::string path_;
    int fd_ = -1;  // open from a printout's first block to its end
};

}  // namespace dk::print

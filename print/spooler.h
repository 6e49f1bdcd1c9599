// SPDX-License-Identifier: MIT
// The system's print spooler (CUPS), spoken to through libcups: the
// destination found as CUPS itself finds it (LPDEST, PRINTER, the user's
// lpoptions default, the server's default), and a PDF handed to it as one
// job. Every exchange with the scheduler has a time limit of 30 seconds
// (DOMUSTAK_SPOOLER_TIMEOUT seconds when set), and the keyboard is asked
// (the giveUp callback) every tenth of a second meanwhile, so that a
// spooler that hangs never freezes the program. Nothing here reads what
// the spooler writes for people, so no locale changes what is found.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dk::print {

struct SpoolResult {
    enum Kind {
        NoSpooler,  // no scheduler to talk to, or it has no destination
        Printed,    // the job was taken
        Refused,    // the spooler said no, or did not answer in time
        GivenUp,    // the user gave the printout up meanwhile
    } kind = NoSpooler;
    std::string reason;       // for Refused
    std::string destination;  // the queue it went to (or was meant for)
};

// Hands the PDF to the spooler's destination as one job with the title.
SpoolResult spool(std::string_view pdf, std::string_view title, const std::function<bool()>& giveUp);

// The spooler's destination, nothing when there is none or no spooler
// answers in time.
std::optional<std::string> spoolerDestination();

}  // namespace dk::print

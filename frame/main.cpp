// SPDX-License-Identifier: MIT
// DOMUSTAK: a keyboard-driven home property inventory for the 80 x 25
// text terminal.
#include <signal.h>

#include <cstdio>
#include <exception>

#include "data/files.h"
#include "frame/arguments.h"
#include "frame/domustak.h"
#include "menus/procedures.h"
#include "print/system_printer.h"
#include "term/terminal.h"
#include "ui/report.h"
#include "ui/runtime.h"

int main(int argc, char** argv) {
    if (const auto status = dk::handleArguments(argc, argv, stdout, stderr)) return *status;
    // A write past the file size limit fails as a write (EFBIG), which the
    // data files report as a disk error, instead of ending the program.
    ::signal(SIGXFSZ, SIG_IGN);
    std::string error;
    auto terminal = dk::TerminalBackend::open(error);
    if (!terminal) {
        std::fprintf(stderr, "domustak: %s\n", error.c_str());
        return 2;
    }
    dk::print::SystemPrinter printer;
    dk::rt().attach(terminal.get(), &printer);
    dk::registerProcedures();
    int status = 0, signal = 0;
    std::string message;
    try {
        dk::DOMUSTAK();
    } catch (const dk::ProgramEnd& end) {
        status = end.status;
        message = end.message;
        signal = end.signal;
    } catch (const std::exception& e) {
        status = 3;
        message = std::string("internal error: ") + e.what();
    }
    dk::rt().attach(nullptr);
    terminal.reset();  // the terminal is itself again before anything is printed
    if (!message.empty()) std::fputs(dk::endReport(message).c_str(), stderr);
    // What the printer box said, in full, where it stays to be read.
    for (const std::string& reason : dk::printerReasons())
        std::fprintf(stderr, "domustak: the printer did not take a report: %s\n", reason.c_str());
    // Asked to end by a signal: the files are closed (SQLite folds each
    // file's -wal back into it) and the program ends by that signal.
    dk::closeDataFiles();
    if (signal != 0) dk::endBySignal(signal);
    return status;
}

// DOMUSTAK: a keyboard-driven home property inventory for the 80 x 25
// text terminal.
#include <signal.h>

#include <cstdio>
#include <exception>

#include "frame/domustak.h"
#include "menus/procedures.h"
#include "platform/runtime.h"
#include "platform/terminal.h"

int main(int argc, char** argv) {
    (void)argv;
    if (argc > 1) {
        std::fprintf(stderr, "domustak takes no options; it keeps its data files in the current directory.\n");
        return 2;
    }
    // A write past the file size limit fails as a write (EFBIG), which the
    // data files report as a disk error, instead of ending the program.
    ::signal(SIGXFSZ, SIG_IGN);
    std::string error;
    auto terminal = dk::TerminalBackend::open(error);
    if (!terminal) {
        std::fprintf(stderr, "domustak: %s\n", error.c_str());
        return 2;
    }
    dk::rt().attach(terminal.get());
    dk::registerProcedures();
    int status = 0;
    std::string message;
    try {
        dk::DOMUSTAK();
    } catch (const dk::ProgramEnd& end) {
        status = end.status;
        message = end.message;
    } catch (const std::exception& e) {
        status = 3;
        message = std::string("internal error: ") + e.what();
    }
    dk::rt().attach(nullptr);
    terminal.reset();  // the terminal is itself again before anything is printed
    if (!message.empty()) std::fputs(dk::endReport(message).c_str(), stderr);
    return status;
}

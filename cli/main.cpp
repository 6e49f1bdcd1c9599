// SPDX-License-Identifier: MIT
// domustak-cli: the companion command of DOMUSTAK. It works on the data
// files of a folder without the terminal; see `domustak-cli --help`.
#include <unistd.h>

#include <iostream>

#include "cli/command.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    return dk::cli::run(argc, argv, std::cout, std::cerr, ::isatty(STDERR_FILENO) == 1);
}

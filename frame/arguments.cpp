// SPDX-License-Identifier: MIT
#include "frame/arguments.h"

#include <string>
#include <string_view>

#ifndef DOMUSTAK_VERSION
#error "DOMUSTAK_VERSION comes from the project's version in the root CMakeLists.txt"
#endif

namespace dk {

namespace {

constexpr std::string_view kVersion = "domustak " DOMUSTAK_VERSION "\n";

constexpr std::string_view kHelp =
    "Usage: domustak [--help | --version]\n"
    "\n"
    "DOMUSTAK is a keyboard-driven home property inventory for the 80 x 25 text\n"
    "terminal: what is in the home, where it is, who owns it, when it was bought\n"
    "and what it cost, with printed lists for the insurer.\n"
    "\n"
    "Its data is in the current directory, in five files: LOCATION.DAT,\n"
    "ITEMCATS.DAT, OWNERS.DAT, ITEMFILE.DAT and HOMETEMP.DAT (a missing one is\n"
    "made empty). Start it in the folder that holds your inventory.\n"
    "\n"
    "A printout goes to the first of these that is there:\n"
    "  1. PRN in the current directory (a file, a link or a named pipe): the raw\n"
    "     printer stream is added to it;\n"
    "  2. the system's print spooler (CUPS), as a PDF: the printer named by\n"
    "     LPDEST or PRINTER, else the user's or the system's default printer;\n"
    "  3. a PDF file saved in printouts/ in the current directory.\n"
    "A PDF is on the system's paper (PAPERSIZE, /etc/papersize): A4 or Letter.\n"
    "\n"
    "domustak-cli exports, imports, backs up and prints the inventory from the\n"
    "command line (domustak-cli --help).\n"
    "\n"
    "Keys: Esc goes back, Ctrl+Esc leaves the screen, F10 completes a form, F1\n"
    "shows the help of a list or a form. Where Ctrl+Esc arrives as a plain Esc\n"
    "(GNOME Terminal and the other VTE terminals, alacritty, the Linux console,\n"
    "tmux) press F12 or Ctrl+] instead: they do exactly what Ctrl+Esc does.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and exit\n";

// What each argument the program knows prints on standard output.
struct Option {
    std::string_view name;
    std::string_view alias;  // "" when it has none
    std::string_view text;
};

constexpr Option kOptions[] = {
    {.name = "--help", .alias = "-h", .text = kHelp},
    {.name = "--version", .text = kVersion},
};

// An argument as it may be shown on one line: control characters become '?'.
std::string printable(std::string_view arg) {
    std::string out;
    for (char c : arg) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return out;
}

}  // namespace

std::optional<int> handleArguments(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    if (argc <= 1) return std::nullopt;
    const std::string_view arg = argv[1];
    for (const Option& option : kOptions) {
        if (argc != 2 || (arg != option.name && (option.alias.empty() || arg != option.alias))) continue;
        // A text that did not reach its reader (a full disk, a closed pipe)
        // is a failure, not a success.
        if (std::fwrite(option.text.data(), 1, option.text.size(), out) != option.text.size() ||
            std::fflush(out) != 0) {
            std::fputs("domustak: could not write to standard output\n", err);
            return 1;
        }
        return 0;
    }
    const std::string what = argc == 2 ? "unknown argument '" + printable(arg) + "'" : "too many arguments";
    std::fprintf(err, "domustak: %s; domustak --help shows what it takes\n", what.c_str());
    return 2;
}

}  // namespace dk

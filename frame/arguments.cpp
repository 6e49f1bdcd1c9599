// SPDX-License-Identifier: MIT
#include "frame/arguments.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#ifndef DOMUSTAK_VERSION
#error "DOMUSTAK_VERSION comes from the project's version in the root CMakeLists.txt"
#endif

namespace dk {

namespace {

// Adjacent literals are joined here, so DOMUSTAK_VERSION must itself be a quoted string.
constexpr std::string_view kVersion = "domustak " DOMUSTAK_VERSION "\n";

constexpr std::string_view kHelp =
    "Usage: domustak [-C DIR]\n"
    "       domustak --help | --version\n"
    "\n"
    "DOMUSTAK is a keyboard-driven home property inventory for the 80 x 25 text\n"
    "terminal: what is in the home, where it is, who owns it, when it was bought\n"
    "and what it cost, with printed lists for the insurer.\n"
    "\n"
    "Its data is in the current directory, in five files: LOCATION.DAT,\n"
    "ITEMCATS.DAT, OWNERS.DAT, ITEMFILE.DAT and HOMETEMP.DAT (a missing one is\n"
    "made empty). Start it in the folder that holds your inventory, or name the\n"
    "folder with -C DIR.\n"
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
    "shows the help of a list or a form, F6 on the item form the files kept with\n"
    "an item (photos, receipts, documents). Where Ctrl+Esc arrives as a plain Esc\n"
    "(GNOME Terminal and the other VTE terminals, alacritty, the Linux console,\n"
    "tmux) press F12 or Ctrl+] instead: they do exactly what Ctrl+Esc does.\n"
    "\n"
    "Options:\n"
    "  -C DIR         use the data folder DIR instead of the current directory\n"
    "                 (the program runs in it: PRN and printouts/ are there too)\n"
    "  -h, --help     show this text and exit\n"
    "      --version  show the version and exit\n";

// The arguments the program knows. An option with a text prints it on
// standard output and ends the program, and stands alone but for -C; an
// option with a value takes it as the next argument or joined to its name
// ("-C DIR", "-CDIR").
struct Option {
    std::string_view name;
    std::string_view alias = {};  // "" when it has none
    std::string_view text = {};   // what it prints, "" when it prints nothing
    std::string_view value = {};  // the name of its value, "" when it takes none
};

constexpr Option kOptions[] = {
    {.name = "--help", .alias = "-h", .text = kHelp},
    {.name = "--version", .text = kVersion},
    {.name = "-C", .value = "DIR"},
};

// An argument as it may be shown on one line: control characters become '?'.
std::string printable(std::string_view arg) {
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 letters, would be
    // negative and turn into '?'. With it they pass unchanged, while a line feed in "a\nb" gives
    // "a?b".
    std::string out;
    for (char c : arg) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return out;
}

// What the command line asks for, or the one line that says it is wrong.
struct Request {
    const Option* print = nullptr;      // --help or --version
    std::optional<std::string> folder;  // -C
    std::string wrong;                  // "" when the command line is right
};

Request readArguments(int argc, const char* const* argv) {
    Request r;
    for (int i = 1; i < argc && r.wrong.empty(); ++i) {
        const std::string_view arg = argv[i];
        const Option* found = nullptr;
        std::optional<std::string_view> value;
        for (const Option& option : kOptions) {
            if (arg == option.name || (!option.alias.empty() && arg == option.alias)) {
                found = &option;
            } else if (!option.value.empty() && arg.size() > option.name.size() && arg.starts_with(option.name)) {
                found = &option;
                value = arg.substr(option.name.size());
            }
            if (found) break;
        }
        if (!found) {
            r.wrong = "unknown argument '" + printable(arg) + "'";
        } else if (!found->value.empty()) {
            if (!value && i + 1 < argc) value = argv[++i];
            if (r.folder)
                r.wrong = std::string(found->name) + " given twice";
            else if (!value || value->empty())
                r.wrong = std::string(found->name) + " needs a folder (" + std::string(found->name) + " " +
                          std::string(found->value) + ")";
            else
                r.folder = std::string(*value);
        } else if (r.print) {
            r.wrong = "too many arguments";
        } else {
            r.print = found;
        }
    }
    return r;
}

}  // namespace

std::optional<int> handleArguments(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    const Request r = readArguments(argc, argv);
    if (!r.wrong.empty()) {
        std::fprintf(err, "domustak: %s; domustak --help shows what it takes\n", r.wrong.c_str());
        return 2;
    }
    if (r.print) {
        // A text that did not reach its reader (a full disk, a closed pipe)
        // is a failure, not a success.
        const std::string_view text = r.print->text;
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
            std::fputs("domustak: could not write to standard output\n", err);
            return 1;
        }
        return 0;
    }
    // The data folder, the printer file PRN and printouts/ are all found
    // from the current directory: entering the folder is all -C does.
    if (r.folder && ::chdir(r.folder->c_str()) != 0) {
        std::fprintf(err, "domustak: cannot use the folder %s: %s\n", printable(*r.folder).c_str(),
                     std::strerror(errno));
        return 1;
    }
    return std::nullopt;
}

}  // namespace dk

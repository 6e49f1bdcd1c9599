// SPDX-License-Identifier: MIT
// The command line: CLI11 parses it, the data folder becomes the current
// directory, the chosen command runs. A command line CLI11 would refuse in
// its own words (no command, an unknown command or option) is told in ours,
// one line naming the --help that lists what is there; every help text is
// wrapped to 80 columns.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "cli/command.h"
#include "data/files.h"

namespace dk::cli {

namespace {

constexpr std::array<CommandDef, 14> kCommands{{
    {.name = "export",
     .help = "Write every item (or one lookup list) as CSV, JSON, a Homebox CSV or a spreadsheet (xlsx)",
     .make = makeExport},
    {.name = "import", .help = "Add the items of a CSV, JSON or Homebox file, all or none", .make = makeImport},
    {.name = "find", .help = "List the items that contain every word given", .make = makeFind},
    {.name = "backup", .help = "Copy the data files and the attachments into a new folder, with a MANIFEST", .make = makeBackup},
    {.name = "verify", .help = "Check a data folder or a backup through and through", .make = makeVerify},
    {.name = "restore", .help = "Put a backup in place of the data files, keeping the old ones", .make = makeRestore},
    {.name = "report",
     .help = "Print any of the program's reports into a PDF, a text or a printer stream file",
     .make = makeReport},
    {.name = "render", .help = "Make a printer stream (PRN) into a PDF or plain text", .make = makeRender},
    {.name = "claim",
     .help = "Make the claim pack for an insurer: a PDF of the items with their photos and receipts, or a zip",
     .make = makeClaim},
    {.name = "attach", .help = "Keep files (photos, receipts, manuals) with an item", .make = makeAttach},
    {.name = "attachments", .help = "List the files kept with one item or every item", .make = makeAttachments},
    {.name = "detach", .help = "Remove a file from an item (the file stays until prune)", .make = makeDetach},
    {.name = "extract", .help = "Copy the files kept with an item out of the data folder", .make = makeExtract},
    {.name = "prune", .help = "Move stored files that no item links into a folder of their own", .make = makePrune},
}};

// Back to the directory the command was started in, however it ends.
class BackTo {
public:
    // Takes the directory to return to; run() builds it before its chdir, so the destructor also
    // runs when that chdir fails.
    explicit BackTo(std::string dir) : dir_(std::move(dir)) {}
    ~BackTo() {
        // The data files are closed first, while the data folder is still the current directory.
        closeDataFiles();
        if (::chdir(dir_.c_str()) != 0) {
            // The start directory went away meanwhile; nothing is left to do in it.
        }
    }
    BackTo(const BackTo&) = delete;
    BackTo& operator=(const BackTo&) = delete;

private:
    std::string dir_;
};

// The width every line of a help text fits in.
constexpr std::size_t kHelpWidth = 80;

// A help text with every line wider than the width broken at blanks. A
// line of a table ("  -o FILE      Write into FILE ...") goes on under its
// description; any other under its own first character.
std::string wrapHelp(std::string_view text) {
    std::string out;
    std::istringstream in{std::string(text)};
    for (std::string line; std::getline(in, line);) {
        std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) indent = 0;
        const std::size_t gap = line.find("  ", indent);
        if (gap != std::string::npos) {
            // (npos, no description after the gap, is past the half too)
            const std::size_t description = line.find_first_not_of(' ', gap);
            if (description < kHelpWidth / 2) indent = description;
        }
        while (line.size() > kHelpWidth) {
            std::size_t cut = line.rfind(' ', kHelpWidth);
            if (cut == std::string::npos || cut <= indent) cut = line.find(' ', kHelpWidth);
            if (cut == std::string::npos) break;
            std::size_t end = cut;
            while (end > 0 && line[end - 1] == ' ') --end;
            out.append(line, 0, end).append("\n");
            const std::size_t rest = line.find_first_not_of(' ', cut);
            if (rest == std::string::npos) {
                line.clear();
                break;
            }
            line = std::string(indent, ' ') + line.substr(rest);
        }
        out.append(line).append("\n");
    }
    return out;
}

// CLI11's help, wrapped; the commands take it from the main app.
class Formatter : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
        return wrapHelp(CLI::Formatter::make_help(app, std::move(name), mode));
    }
};

// An argument as it may be shown on one line: control characters become '?'.
std::string printable(std::string_view arg) {
    std::string out;
    for (char c : arg) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return out;
}

// The main command line up to the command, read as CLI11 reads it (the
// options of the main app, with their values), for what CLI11 would say in
// its own words. The message, or "" when the command line reaches a
// command or asks for the help or the version.
std::string beforeTheCommand(const CLI::App& app, int argc, const char* const* argv) {
    const std::string help = " domustak-cli --help lists them";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.size() > 1 && arg[0] == '-') {
            const CLI::Option* option = nullptr;
            bool joined = false;  // "-CDIR", "--name=value"
            for (const CLI::Option* o : app.get_options()) {
                for (const std::string& s : o->get_snames())
                    if (arg == "-" + s || (arg.size() > s.size() + 1 && arg.compare(0, s.size() + 1, "-" + s) == 0 &&
                                           o->get_type_size_max() > 0)) {
                        option = o;
                        joined = arg != "-" + s;
                    }
                for (const std::string& l : o->get_lnames())
                    if (arg == "--" + l || arg.compare(0, l.size() + 3, "--" + l + "=") == 0) {
                        option = o;
                        joined = arg != "--" + l;
                    }
                if (option) break;
            }
            if (!option) return "unknown option '" + printable(arg) + "';" + help;
            if (option->get_type_size_max() == 0) return "";  // --help, --version
            if (!joined && ++i == argc)
                return "option " + printable(arg) + " needs a value; domustak-cli --help says what it takes";
            continue;
        }
        for (const CommandDef& def : kCommands)
            if (arg == def.name) return "";
        return "unknown command '" + printable(arg) + "';" + help;
    }
    return "no command given;" + help;
}

// What a command's arguments CLI11 did not take are (extras): the first,
// in our words.
std::string extraArgument(const CLI::App& sub, const std::string& arg) {
    const std::string help =
        sub.get_parent() ? " domustak-cli " + sub.get_name() + " --help" : std::string(" domustak-cli --help");
    if (arg.size() > 1 && arg[0] == '-') return "unknown option '" + printable(arg) + "';" + help + " lists them";
    return "unexpected argument '" + printable(arg) + "';" + help + " says what it takes";
}

std::string currentDir() {
    // A path that does not fit makes getcwd fail, which ends in Refused like its other errors.
    std::vector<char> buf(PATH_MAX);
    if (!::getcwd(buf.data(), buf.size()))
        throw Refused(std::string("cannot tell the current directory: ") + std::strerror(errno));
    return buf.data();
}

}  // namespace

std::span<const CommandDef> commands() { return kCommands; }

std::string versionLine() { return std::string("domustak-cli ") + DOMUSTAK_VERSION; }

std::string Context::path(const std::string& given) const {
    // Needs startDir, because the current directory is the data folder by the time commands run.
    // With startDir /home/a, "../x.csv" becomes /home/x.csv. The clean-up is done on the text
    // alone, so the path need not exist and symbolic links are not resolved.
    std::filesystem::path p(given);
    if (p.is_absolute()) return p.lexically_normal().string();
    return (std::filesystem::path(startDir) / p).lexically_normal().string();
}

void Context::say(std::string_view message) const { err << "domustak-cli: " << message << '\n'; }

int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool errIsTerminal) {
    CLI::App app{
        "Companion of DOMUSTAK, the home property inventory: exports, imports, finds, prints, backs up, verifies "
        "and restores the data files of a folder.",
        "domustak-cli"};
    app.formatter(std::make_shared<Formatter>());
    app.set_version_flag("--version", versionLine(), "Print the version and exit");
    std::string dir = ".";
    app.add_option("-C", dir, "The folder that holds the data files (default: the current directory)")
        ->option_text("DIR");
    app.require_subcommand(1);
    app.fallthrough();
    app.allow_extras();

    std::vector<std::pair<CLI::App*, std::unique_ptr<Command>>> subs;
    for (const CommandDef& def : kCommands) {
        CLI::App* sub = app.add_subcommand(std::string(def.name), std::string(def.help));
        auto command = def.make();
        command->declare(*sub);
        // What it does not take is told below, in our words.
        sub->allow_extras();
        subs.emplace_back(sub, std::move(command));
    }

    auto usage = [&](const std::string& message) {
        err << "domustak-cli: " << message << '\n';
        return kUsage;
    };
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return app.exit(e, out, err) == 0 ? kOk : kUsage;
    } catch (const CLI::ParseError& e) {
        if (std::string message = beforeTheCommand(app, argc, argv); !message.empty()) {
            // No command at all: the usage with the list of commands.
            if (message.starts_with("no command")) err << app.help();
            return usage(message);
        }
        std::string message = e.what();
        const CLI::App* sub = nullptr;
        for (const CLI::App* s : app.get_subcommands()) sub = s;
        const std::string where = sub ? "domustak-cli " + sub->get_name() + " --help" : "domustak-cli --help";
        return usage(message + "; " + where + " says what it takes");
    }
    // What no one took: a command's options fall through to the main app.
    if (const std::vector<std::string> extras = app.remaining(true); !extras.empty()) {
        if (std::string message = beforeTheCommand(app, argc, argv); !message.empty()) return usage(message);
        for (auto& [sub, command] : subs)
            if (sub->parsed()) return usage(extraArgument(*sub, extras.front()));
        return usage(extraArgument(app, extras.front()));
    }

    Context cx{.out = out, .err = err, .errIsTerminal = errIsTerminal};
    try {
        cx.startDir = currentDir();
        cx.dataDir = cx.path(dir);
        BackTo back(cx.startDir);
        if (::chdir(cx.dataDir.c_str()) != 0)
            throw Refused("cannot use the folder " + dir + ": " + std::strerror(errno));
        for (auto& [sub, command] : subs)
            if (sub->parsed()) {
                const int status = command->run(cx);
                out.flush();
                if (!out) throw Refused("cannot write the output");
                return status;
            }
        return kUsage;
    } catch (const UsageError& e) {
        cx.say(e.what());
        return kUsage;
    } catch (const Refused& e) {
        cx.say(e.what());
        return kRefused;
    } catch (const std::bad_alloc&) {
        cx.say("not enough memory");
        return kRefused;
    } catch (const std::exception& e) {
        cx.say(e.what());
        return kRefused;
    }
}

}  // namespace dk::cli

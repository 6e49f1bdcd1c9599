// SPDX-License-Identifier: MIT
// The command line: CLI11 parses it, the data folder becomes the current
// directory, the chosen command runs.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <vector>

#include "cli/command.h"
#include "data/files.h"

namespace dk::cli {

namespace {

constexpr std::array<CommandDef, 13> kCommands{{
    {.name = "export",
     .help = "Write every item (or one lookup list) as CSV, JSON or a Homebox CSV",
     .make = makeExport},
    {.name = "import", .help = "Add the items of a CSV, JSON or Homebox file, all or none", .make = makeImport},
    {.name = "find", .help = "List the items that contain every word given", .make = makeFind},
    {.name = "backup", .help = "Copy the five data files into a new folder, with a MANIFEST", .make = makeBackup},
    {.name = "verify", .help = "Check a data folder or a backup through and through", .make = makeVerify},
    {.name = "restore", .help = "Put a backup in place of the data files, keeping the old ones", .make = makeRestore},
    {.name = "report",
     .help = "Print any of the program's reports into a PDF, a text or a printer stream file",
     .make = makeReport},
    {.name = "render", .help = "Make a printer stream (PRN) into a PDF or plain text", .make = makeRender},
    {.name = "attach", .help = "Keep files (photos, receipts, manuals) with an item", .make = makeAttach},
    {.name = "attachments", .help = "List the files kept with one item or every item", .make = makeAttachments},
    {.name = "detach", .help = "Remove a file from an item (the file stays until prune)", .make = makeDetach},
    {.name = "extract", .help = "Copy the files kept with an item out of the data folder", .make = makeExtract},
    {.name = "prune", .help = "Move stored files that no item links into a folder of their own", .make = makePrune},
}};

// Back to the directory the command was started in, however it ends.
class BackTo {
public:
    explicit BackTo(std::string dir) : dir_(std::move(dir)) {}
    ~BackTo() {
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

std::string currentDir() {
    std::vector<char> buf(PATH_MAX);
    if (!::getcwd(buf.data(), buf.size()))
        throw Refused(std::string("cannot tell the current directory: ") + std::strerror(errno));
    return buf.data();
}

}  // namespace

std::span<const CommandDef> commands() { return kCommands; }

std::string versionLine() { return std::string("domustak-cli ") + DOMUSTAK_VERSION; }

std::string Context::path(const std::string& given) const {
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
    app.set_version_flag("--version", versionLine(), "Print the version and exit");
    std::string dir = ".";
    app.add_option("-C", dir, "The folder that holds the data files (default: the current directory)")
        ->option_text("DIR");
    app.require_subcommand(1);
    app.fallthrough();

    std::vector<std::pair<CLI::App*, std::unique_ptr<Command>>> subs;
    for (const CommandDef& def : kCommands) {
        CLI::App* sub = app.add_subcommand(std::string(def.name), std::string(def.help));
        auto command = def.make();
        command->declare(*sub);
        subs.emplace_back(sub, std::move(command));
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e, out, err);
        return code == 0 ? kOk : kUsage;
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

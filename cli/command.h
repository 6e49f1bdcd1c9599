// SPDX-License-Identifier: MIT
// The commands of domustak-cli: what each is given, and the table of them.
// A command declares its options on its own CLI11 sub-app and runs with the
// data folder as the current directory; it writes data on `out` and
// messages on `err`, and answers with an exit status.
#pragma once

#include <memory>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace dk::cli {

// Exit statuses: done; the data or the files refused; the command line was wrong.
inline constexpr int kOk = 0;
inline constexpr int kRefused = 1;
inline constexpr int kUsage = 2;

// Thrown by a command that cannot go on; its text is the message (without
// the program's name) and the command ends with kRefused.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Thrown for a command line the parser accepted but that makes no sense
// (kUsage).
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Context {
    std::ostream& out;           // data
    std::ostream& err;           // messages
    std::string startDir;        // the current directory the command was started in
    std::string dataDir;         // -C DIR made absolute; the current directory while a command runs
    bool errIsTerminal = false;  // whether a progress line may be shown on err

    // A path from the command line: relative to startDir, not to the data folder.
    std::string path(const std::string& given) const;
    // "domustak-cli: <message>" on err.
    void say(std::string_view message) const;
};

class Command {
public:
    virtual ~Command() = default;
    // Its options and arguments, bound to members of the command.
    virtual void declare(CLI::App& sub) = 0;
    // Runs once the data folder is the current directory.
    virtual int run(Context& cx) = 0;
};

struct CommandDef {
    std::string_view name;
    std::string_view help;
    std::unique_ptr<Command> (*make)();
};

// Every command, in the order the help lists them.
std::span<const CommandDef> commands();

std::unique_ptr<Command> makeExport();
std::unique_ptr<Command> makeImport();
std::unique_ptr<Command> makeFind();
std::unique_ptr<Command> makeBackup();
std::unique_ptr<Command> makeVerify();
std::unique_ptr<Command> makeRestore();
std::unique_ptr<Command> makeReport();
std::unique_ptr<Command> makeRender();
std::unique_ptr<Command> makeAttach();
std::unique_ptr<Command> makeAttachments();
std::unique_ptr<Command> makeDetach();
std::unique_ptr<Command> makeExtract();
std::unique_ptr<Command> makePrune();

// The version line, "domustak-cli 2.0".
std::string versionLine();

// Runs a whole command line; returns the exit status.
int run(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool errIsTerminal = false);

}  // namespace dk::cli

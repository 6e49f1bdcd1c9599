#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace dk::cli {

namespace {

class BackupCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("DEST", dest_, "The new folder to make the backup in")->required();
    }
    int run(Context&) override { throw Refused("backup is not built yet"); }

private:
    std::string dest_;
};

class VerifyCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("PATH", path_, "A data folder or a backup (default: the data folder)");
    }
    int run(Context&) override { throw Refused("verify is not built yet"); }

private:
    std::string path_;
};

class RestoreCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("SRC", src_, "The backup to restore")->required();
    }
    int run(Context&) override { throw Refused("restore is not built yet"); }

private:
    std::string src_;
};

}  // namespace

std::unique_ptr<Command> makeBackup() { return std::make_unique<BackupCommand>(); }
std::unique_ptr<Command> makeVerify() { return std::make_unique<VerifyCommand>(); }
std::unique_ptr<Command> makeRestore() { return std::make_unique<RestoreCommand>(); }

}  // namespace dk::cli

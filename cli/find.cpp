#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace dk::cli {

namespace {

class FindCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("WORDS", words_, "Words that an item must contain, each somewhere")->required();
        sub.add_flag("--json", json_, "Write the items as JSON instead of a table");
    }
    int run(Context&) override { throw Refused("find is not built yet"); }

private:
    std::vector<std::string> words_;
    bool json_ = false;
};

}  // namespace

std::unique_ptr<Command> makeFind() { return std::make_unique<FindCommand>(); }

}  // namespace dk::cli

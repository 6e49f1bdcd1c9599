#include <CLI/CLI.hpp>

#include "cli/command.h"

namespace dk::cli {

namespace {

class ImportCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("FILE", file_, "The file to import")->required();
        sub.add_option("--format", format_, "csv, json or homebox (default: told from the content)")
            ->check(CLI::IsMember({"csv", "json", "homebox"}));
        sub.add_flag("--create-lookups", createLookups_, "Add a category, location or owner that is not in its list");
        sub.add_flag("--keep-numbers", keepNumbers_, "Keep the item numbers of the file (the rin column)");
        sub.add_option("--fill", fills_, "A value for rows that lack one the form requires")->option_text("COLUMN=VALUE");
        sub.add_flag("--dry-run", dryRun_, "Check everything, write nothing");
    }
    int run(Context&) override { throw Refused("import is not built yet"); }

private:
    std::string file_, format_;
    bool createLookups_ = false, keepNumbers_ = false, dryRun_ = false;
    std::vector<std::string> fills_;
};

}  // namespace

std::unique_ptr<Command> makeImport() { return std::make_unique<ImportCommand>(); }

}  // namespace dk::cli

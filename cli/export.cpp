// SPDX-License-Identifier: MIT
// export: every item as CSV, JSON, a Homebox CSV or a spreadsheet, or one
// lookup list, on standard output or into a file; never over the data.
#include "cli/export.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/command.h"
#include "cli/csv.h"
#include "cli/homebox.h"
#include "cli/json.h"
#include "cli/output.h"
#include "cli/store.h"

namespace dk::cli {

namespace {

// Stops the reading once a write has failed.
struct Stop {};

void putOrStop(const print::Put& put, std::string_view bytes) {
    if (!put(bytes)) throw Stop{};
}

void table(const print::Put& put, const std::vector<std::string>& header,
           const std::function<std::vector<std::string>(const Item&)>& row, const ItemFilter& keep = {}) {
    try {
        putOrStop(put, csv::record(header));
        eachItem(HIF.AUTONUMBER, [&](const Item& item) {
            if (!keep || keep(item)) putOrStop(put, csv::record(row(item)));
        });
    } catch (const Stop&) {
    }
}

}  // namespace

void csvExport(const print::Put& put, const ItemFilter& keep) {
    std::vector<std::string> header;
    for (const Column& c : columns()) header.emplace_back(c.name);
    const auto row = [](const Item& item) {
        std::vector<std::string> values;
        for (const Column& c : columns()) values.push_back(exportValue(item, c));
        return values;
    };
    table(put, header, row, keep);
}

void homeboxExport(const print::Put& put) {
    std::vector<std::string> header;
    for (const HomeboxColumn& h : homeboxColumns()) header.emplace_back(h.header);
    table(put, header, [](const Item& item) {
        std::vector<std::string> row;
        for (const HomeboxColumn& h : homeboxColumns()) {
            const Column& c = *column(h.column);
            std::string v = exportValue(item, c);
            row.push_back(c.name == "rin" ? std::string(kImportRefPrefix) + v : v);
        }
        return row;
    });
}

void jsonExport(const print::Put& put) {
    try {
        // One item to a line, so that a message about an item can name its line.
        putOrStop(put, "{\n  \"format\": \"domustak\",\n  \"version\": 1,\n  \"items\": [");
        bool first = true;
        eachItem(HIF.AUTONUMBER, [&](const Item& item) {
            putOrStop(put, (first ? "\n    " : ",\n    ") + itemJson(item).dump());
            first = false;
        });
        putOrStop(put, first ? "]" : "\n  ]");
        for (const List& l : lists()) {
            putOrStop(put, ",\n  \"" + std::string(l.name) + "\": [");
            first = true;
            eachEntry(l, [&](const std::string& name) {
                putOrStop(put, (first ? "\n    " : ",\n    ") + nlohmann::json(utf8(name)).dump());
                first = false;
            });
            putOrStop(put, first ? "]" : "\n  ]");
        }
        putOrStop(put, "\n}\n");
    } catch (const Stop&) {
    }
}

void listExport(const print::Put& put, const List& l, bool json) {
    try {
        bool first = true;
        putOrStop(put, json ? "[" : csv::record({std::string(l.header)}));
        eachEntry(l, [&](const std::string& n) {
            putOrStop(put, json ? (first ? "" : ",") + nlohmann::json(utf8(n)).dump() : csv::record({utf8(n)}));
            first = false;
        });
        if (json) putOrStop(put, "]\n");
    } catch (const Stop&) {
    }
}

namespace {

class ExportCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("--format", format_, "csv (the default), json, homebox or xlsx (a spreadsheet, into -o FILE)")
            ->check(CLI::IsMember({"csv", "json", "homebox", "xlsx"}));
        std::vector<std::string> names;
        for (const List& l : lists()) names.emplace_back(l.name);
        sub.add_option("--list", list_, "Write one lookup list instead of the items")->check(CLI::IsMember(names));
        sub.add_option("-o", output_, "Write into FILE (relative to the current directory) instead of standard output")
            ->option_text("FILE");
    }

    int run(Context& cx) override {
        if (!list_.empty() && (format_ == "homebox" || format_ == "xlsx"))
            throw UsageError("--list writes csv or json, not " + format_);
        if (format_ == "xlsx") {
            if (output_.empty() || output_ == "-")
                throw UsageError("a spreadsheet is written into a file: -o FILE.xlsx");
            refuseDataFiles(cx, output_);
            Store store(Store::Need::All, cx.dataDir);
            std::string error;
            deliverFile(cx, output_, [&](const std::string& part) {
                if (xlsxExport(part, error)) return true;
                throw Refused("cannot write " + output_ + ": " + error);
            });
            return kOk;
        }
        refuseDataFiles(cx, output_);
        Store store(Store::Need::All, cx.dataDir);
        deliverBy(cx, output_, [&](const print::Put& put) {
            if (!list_.empty())
                listExport(put, *list(list_), format_ == "json");
            else if (format_ == "json")
                jsonExport(put);
            else if (format_ == "homebox")
                homeboxExport(put);
            else
                csvExport(put);
        });
        return kOk;
    }

private:
    std::string format_ = "csv";
    std::string list_;
    std::string output_;
};

}  // namespace

std::unique_ptr<Command> makeExport() { return std::make_unique<ExportCommand>(); }

}  // namespace dk::cli

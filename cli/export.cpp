// SPDX-License-Identifier: MIT
// export: every item as CSV, JSON or a Homebox CSV, or one lookup list,
// on standard output or into a file.
#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cli/command.h"
#include "cli/csv.h"
#include "cli/export.h"
#include "cli/homebox.h"
#include "cli/items.h"
#include "cli/json.h"
#include "cli/output.h"
#include "cli/store.h"

namespace dk::cli {

std::string csvExport(const std::vector<Item>& items) {
    std::vector<std::string> header;
    for (const Column& c : columns()) header.emplace_back(c.name);
    std::string out = csv::record(header);
    for (const Item& item : items) {
        std::vector<std::string> row;
        for (const Column& c : columns()) row.push_back(exportValue(item, c));
        out += csv::record(row);
    }
    return out;
}

std::string homeboxExport(const std::vector<Item>& items) {
    std::vector<std::string> header;
    for (const HomeboxColumn& h : homeboxColumns()) header.emplace_back(h.header);
    std::string out = csv::record(header);
    for (const Item& item : items) {
        std::vector<std::string> row;
        for (const HomeboxColumn& h : homeboxColumns()) {
            const Column& c = *column(h.column);
            std::string v = exportValue(item, c);
            row.push_back(c.name == "rin" ? std::string(kImportRefPrefix) + v : v);
        }
        out += csv::record(row);
    }
    return out;
}

std::string jsonExport(const std::vector<Item>& items, const std::vector<std::vector<std::string>>& entries) {
    // One item to a line, so that a message about an item can name its line.
    std::string out = "{\n  \"format\": \"domustak\",\n  \"version\": 1,\n  \"items\": [";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ",\n    " : "\n    ") + itemJson(items[i]).dump();
    out += items.empty() ? "]" : "\n  ]";
    for (std::size_t l = 0; l < lists().size(); ++l) {
        out += ",\n  \"" + std::string(lists()[l].name) + "\": [";
        const std::vector<std::string>& names = entries[l];
        for (std::size_t i = 0; i < names.size(); ++i)
            out += (i ? ",\n    " : "\n    ") + nlohmann::json(utf8(names[i])).dump();
        out += names.empty() ? "]" : "\n  ]";
    }
    return out + "\n}\n";
}

namespace {

class ExportCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("--format", format_, "csv (the default), json or homebox")
            ->check(CLI::IsMember({"csv", "json", "homebox"}));
        std::vector<std::string> names;
        for (const List& l : lists()) names.emplace_back(l.name);
        sub.add_option("--list", list_, "Write one lookup list instead of the items")->check(CLI::IsMember(names));
        sub.add_option("-o", output_, "Write into FILE (relative to the current directory) instead of standard output")
            ->option_text("FILE");
    }

    int run(Context& cx) override {
        if (!list_.empty() && format_ == "homebox") throw UsageError("--list writes csv or json, not homebox");
        std::string bytes;
        {
            Store store(Store::Need::All, cx.dataDir);
            if (!list_.empty()) {
                bytes = listExport(*list(list_));
            } else if (format_ == "json") {
                std::vector<std::vector<std::string>> entries;
                for (const List& l : lists()) entries.push_back(readList(l));
                bytes = jsonExport(readItems(HIF.AUTONUMBER), entries);
            } else {
                const std::vector<Item> items = readItems(HIF.AUTONUMBER);
                bytes = format_ == "homebox" ? homeboxExport(items) : csvExport(items);
            }
        }
        deliver(cx, output_, bytes);
        return kOk;
    }

private:
    std::string listExport(const List& l) const {
        const std::vector<std::string> names = readList(l);
        if (format_ == "json") {
            nlohmann::json j = nlohmann::json::array();
            for (const std::string& n : names) j.push_back(utf8(n));
            return j.dump() + "\n";
        }
        std::string out = csv::record({std::string(l.header)});
        for (const std::string& n : names) out += csv::record({utf8(n)});
        return out;
    }

    std::string format_ = "csv";
    std::string list_;
    std::string output_;
};

}  // namespace

std::unique_ptr<Command> makeExport() { return std::make_unique<ExportCommand>(); }

}  // namespace dk::cli

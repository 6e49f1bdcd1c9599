// SPDX-License-Identifier: MIT
// export: every item as CSV, JSON, a Homebox CSV or a spreadsheet, or one
// lookup list, on standard output or into a file; never over the data. The
// files kept with the items copied out into a folder of their own.
#include "cli/export.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "attachments/links.h"
#include "attachments/store.h"
#include "base/fileerrors.h"
#include "cli/command.h"
#include "cli/csv.h"
#include "cli/homebox.h"
#include "cli/json.h"
#include "cli/output.h"
#include "cli/progress.h"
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
        // A folder with attachments has its sixth file open: each item then
        // lists its files, read through the key as the item is written.
        const bool withFiles = ITEMDOCS.isOpen();
        eachItem(HIF.AUTONUMBER, [&](const Item& item) {
            nlohmann::ordered_json j = itemJson(item);
            if (withFiles) j[std::string(kAttachmentsKey)] = attachmentsJson(item.record.RIN);
            putOrStop(put, (first ? "\n    " : ",\n    ") + j.dump());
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

namespace fs = std::filesystem;

// ITEMDOCS open for the command where the folder has it (false when it has
// not), and closed again at its end.
class LinksOpen {
public:
    LinksOpen() {
        attach::closeLinks();
        there_ = attach::openLinks(false);
        if (!there_ && ERRORCODE() != err::FileNotFound) throw Refused(attach::linksError());
        clearError();
    }
    ~LinksOpen() { attach::closeLinks(); }
    LinksOpen(const LinksOpen&) = delete;
    LinksOpen& operator=(const LinksOpen&) = delete;
    bool there() const { return there_; }

private:
    bool there_ = false;
};

bool within(const fs::path& p, const fs::path& folder) {
    auto f = folder.begin(), q = p.begin();
    for (; f != folder.end(); ++f, ++q)
        if (q == p.end() || *q != *f) return false;
    return true;
}

// The folder the attached files are copied into, made absolute: new or
// empty, and outside the data folder's attachments/ and backups/ (by any
// name). Refused otherwise, before anything is written.
std::string attachmentsFolder(const Context& cx, const std::string& given) {
    const std::string path = cx.path(given);
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(path, ec);
    const fs::path data = fs::weakly_canonical(cx.dataDir, ec);
    for (const std::string_view held : {attach::kFolder, std::string_view("backups")})
        if (within(target, data / held))
            throw Refused("will not copy the attachments into " + given + ": it is in the data folder's " +
                          std::string(held) + "/; nothing was written");
    const fs::file_status st = fs::status(path, ec);
    if (fs::exists(st)) {
        if (!fs::is_directory(st)) throw Refused(given + ": is not a folder; nothing was written");
        if (!fs::is_empty(path, ec) || ec)
            throw Refused(given +
                          ": is not empty; the attachments are copied only into a new or empty folder, "
                          "and nothing was written");
    } else if (fs::exists(fs::symlink_status(path, ec))) {
        throw Refused(given + ": is a link to nothing; nothing was written");
    }
    return path;
}

// Copies every attached file, item by item, into the folder, each named
// as extract names it and checked against its SHA-256. A file that cannot
// be copied is named and the others still are; kRefused then.
int copyAttachments(Context& cx, const std::string& given, const std::string& folder, bool there) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) throw Refused("cannot make the folder " + given + ": " + ec.message());
    if (!there) {
        cx.say("no item has attachments; " + given + " is left empty");
        return kOk;
    }
    const std::uint64_t total = std::uint64_t(std::max(0L, ITEMDOCS.RECORDS()));
    std::uint64_t copied = 0, failed = 0;
    std::optional<Progress> progress(std::in_place, cx.err, cx.errIsTerminal, "copying attachments");
    eachItem(HIF.AUTONUMBER, [&](const Item& item) {
        for (const attach::Link& l : attach::linksOf(item.record.RIN)) {
            try {
                attach::copyOut(l, (fs::path(folder) / attach::extractName(l)).string());
                ++copied;
            } catch (const attach::StoreError& e) {
                // The progress line is rubbed out before the message.
                progress.reset();
                cx.say(e.what());
                progress.emplace(cx.err, cx.errIsTerminal, "copying attachments");
                ++failed;
            }
            progress->update(copied + failed, total);
        }
    });
    progress.reset();
    if (!failed) return kOk;
    cx.say(std::to_string(failed) + " of " + std::to_string(copied + failed) +
           " attached files could not be copied; the other " + std::to_string(copied) + " are in " + given);
    return kRefused;
}

class ExportCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        formatOption_ = sub.add_option("--format", format_,
                                       "csv (the default), json, homebox or xlsx (a spreadsheet, into -o FILE)")
                            ->check(CLI::IsMember({"csv", "json", "homebox", "xlsx"}));
        std::vector<std::string> names;
        for (const List& l : lists()) names.emplace_back(l.name);
        listOption_ =
            sub.add_option("--list", list_, "Write one lookup list instead of the items")->check(CLI::IsMember(names));
        sub.add_option("-o", output_, "Write into FILE (relative to the current directory) instead of standard output")
            ->option_text("FILE");
        sub.add_option("--attachments", attachments_,
                       "Copy every attached file into the new or empty folder DIR, as <rin>-<seq>-<name>; "
                       "alone, or beside -o FILE, which then gets the items")
            ->option_text("DIR");
    }

    int run(Context& cx) override {
        if (!list_.empty() && (format_ == "homebox" || format_ == "xlsx"))
            throw UsageError("--list writes csv or json, not " + format_);
        // With --attachments the items are written only where -o says.
        const bool copying = !attachments_.empty();
        const bool items = !copying || !output_.empty();
        if (!items && (formatOption_->count() || listOption_->count()))
            throw UsageError(
                "with --attachments, --format and --list say what -o FILE gets (-o - for standard "
                "output)");
        if (format_ == "xlsx" && (output_.empty() || output_ == "-"))
            throw UsageError("a spreadsheet is written into a file: -o FILE.xlsx");
        if (items) refuseDataFiles(cx, output_);
        const std::string folder = copying ? attachmentsFolder(cx, attachments_) : std::string();
        Store store(Store::Need::All, cx.dataDir);
        std::optional<LinksOpen> links;
        if (copying || (format_ == "json" && list_.empty())) links.emplace();
        if (items && format_ == "xlsx") {
            std::string error;
            deliverFile(cx, output_, [&](const std::string& part) {
                if (xlsxExport(part, error)) return true;
                throw Refused("cannot write " + output_ + ": " + error);
            });
        } else if (items) {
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
        }
        return copying ? copyAttachments(cx, attachments_, folder, links->there()) : kOk;
    }

private:
    std::string format_ = "csv";
    std::string list_;
    std::string output_;
    std::string attachments_;
    CLI::Option* formatOption_ = nullptr;
    CLI::Option* listOption_ = nullptr;
};

}  // namespace

std::unique_ptr<Command> makeExport() { return std::make_unique<ExportCommand>(); }

}  // namespace dk::cli

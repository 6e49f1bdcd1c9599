// SPDX-License-Identifier: MIT
// attach, attachments, detach, extract and prune: the files kept with the
// items (attachments/store.h), from the command line.
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "attachments/links.h"
#include "attachments/store.h"
#include "base/cp437.h"
#include "base/fileerrors.h"
#include "base/values.h"
#include "cli/command.h"
#include "cli/items.h"
#include "cli/progress.h"
#include "cli/store.h"

namespace dk::cli {

namespace {

// localtime_r fills the struct given to it, where localtime would hand out a shared static one.
// The date of an attachment and the stamp of prune both come from here, so both follow the local
// time zone.
std::tm localNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    ::localtime_r(&t, &tm);
    return tm;
}

Day today() {
    const std::tm tm = localNow();
    // tm_year counts from 1900 and tm_mon from 0: 5 March 2024 arrives as 124, 2, 5 and goes on as
    // 2024, 3, 5.
    return dayFromCivil(tm.tm_year + 1900, unsigned(tm.tm_mon + 1), unsigned(tm.tm_mday));
}

// The five files open (all of them there) and ITEMDOCS with them: made when
// create, else open only when it is there (false when it is not).
bool openLinksFile(bool create) {
    if (attach::openLinks(create)) return true;
    // A missing file is the one failure told as false, so a caller may take false as "no links
    // yet"; every other error throws.
    if (ERRORCODE() == err::FileNotFound) return false;
    throw Refused(attach::linksError());
}

// An item number from the command line.
std::int32_t itemNumber(std::int64_t rin) {
    // The range is checked before the cast narrows the number to 32 bits; otherwise 4294967297
    // would turn into item 1. Since 0 is refused too, ListCommand can use it for "every item".
    if (rin < 1 || rin > 9'999'999) throw UsageError("no item can have the number " + std::to_string(rin));
    return std::int32_t(rin);
}

// Looks the item up through the one ITEMFILE record the program shares: the key is set after
// CLEAR, and GET leaves its result in ERRORCODE(). The files must be open, so callers build their
// Store first.
void requireItem(std::int32_t rin) {
    ITEMFILE.CLEAR();
    HIF.RIN = rin;
    ITEMFILE.GET(HIF.AUTONUMBER);
    if (ERRORCODE() == err::RecordNotFound) throw Refused("there is no item number " + std::to_string(rin));
    if (ERRORCODE()) throw Refused(ITEMFILE.NAME() + ": " + ERROR());
}

// Kind and caption are checked before the Store is opened, so a usage error never gets as far as
// the data files.
class AttachCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("RIN", rin_, "The number of the item the files are kept with")->required();
        sub.add_option("FILE", files_, "The files to keep with it (up to 100 MB each)")->required();
        sub.add_option("--kind", kind_,
                       "photo, receipt, manual, warranty or other (default: a picture is a photo, a PDF a "
                       "receipt, anything else other)")
            ->option_text("KIND");
        sub.add_option("--caption", caption_, "A caption of up to 60 characters, for every file given")
            ->option_text("TEXT");
    }

    int run(Context& cx) override {
        const std::int32_t rin = itemNumber(rin_);
        std::optional<attach::Kind> kind;
        if (!kind_.empty()) {
            kind = attach::kindNamed(kind_);
            if (!kind) throw UsageError("--kind " + kind_ + ": not one of photo, receipt, manual, warranty, other");
        }
        // The length test below counts characters, not UTF-8 bytes, because it comes after this
        // conversion: 60 times "é" is 120 bytes as typed but 60 in code page 437.
        const auto caption = cp437::fromUtf8Strict(caption_);
        if (!caption) throw UsageError("--caption: has characters that code page 437 lacks");
        if (caption->size() > 60) throw UsageError("--caption: longer than 60 characters");
        std::vector<attach::Source> sources;
        // run() has already made the data folder the current directory, so a relative name must be
        // resolved against the start directory by cx.path. A kind without a value is passed on as
        // such, which leaves the choice to attachFiles.
        for (const std::string& f : files_) sources.push_back({.path = cx.path(f), .kind = kind, .caption = *caption});

        Store store(Store::Need::All, cx.dataDir);
        requireItem(rin);
        std::vector<attach::Link> added;
        try {
            added = attach::attachFiles(rin, sources, today());
        } catch (const attach::StoreError& e) {
            throw Refused(e.what());
        }
        // One line of tab-separated fields for each file. The second field is the SEQ that detach
        // and extract take.
        for (const attach::Link& l : added)
            cx.out << l.rin << '\t' << l.seq << '\t' << attach::kindName(l.kind) << '\t' << cp437::toUtf8(l.name)
                   << '\t' << l.sha256 << '\n';
        return kOk;
    }

private:
    // 64 bits wide so that a number like 3000000000 still parses and gets the message of
    // itemNumber.
    std::int64_t rin_ = 0;
    std::vector<std::string> files_;
    std::string kind_, caption_;
};

class ListCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("RIN", rin_, "Only the files of this item");
        sub.add_flag("--json", json_, "Write a JSON list instead of a table");
    }

    int run(Context& cx) override {
        // No RIN becomes 0, which stands for every item in linksOf and in the messages below; a
        // typed 0 is refused by itemNumber.
        const std::int32_t rin = rin_ ? itemNumber(*rin_) : 0;
        std::vector<attach::Link> links;
        {
            // The Store lives only in this block, while links outlives it: the output is written
            // after the Store is gone.
            Store store(Store::Need::All, cx.dataDir);
            if (rin) requireItem(rin);
            // Without ITEMDOCS links stays empty, and the output is the same as for a file with no
            // links in it.
            if (openLinksFile(false)) links = attach::linksOf(rin);
        }
        if (json_) {
            // Starting from array() makes an empty result print as [] and not null; ordered_json
            // keeps the keys in the order written here.
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (const attach::Link& l : links) {
                // When there is no stored path, "file" is written as null, so the key is there for
                // every link.
                const auto stored = attach::storedPath(l.sha256);
                // Caption and name must become UTF-8 here, since dump() throws on bytes that are
                // not valid UTF-8.
                list.push_back({{"rin", l.rin},
                                {"seq", l.seq},
                                {"kind", attach::kindName(l.kind)},
                                {"caption", cp437::toUtf8(l.caption)},
                                {"name", cp437::toUtf8(l.name)},
                                {"size", l.size},
                                {"sha256", l.sha256},
                                {"added", isoDate(l.added)},
                                {"file", stored ? nlohmann::ordered_json(*stored) : nlohmann::ordered_json()}});
            }
            cx.out << list.dump(2) << '\n';
            return kOk;
        }
        // This goes to the error stream and the status is still kOk: an empty list is no failure,
        // and the output holds no stray text.
        if (links.empty()) {
            cx.say(rin ? "item " + std::to_string(rin) + " has no attachments" : "no item has attachments");
            return kOk;
        }
        std::vector<std::vector<std::string>> rows{{"NUMBER", "SEQ", "KIND", "CAPTION", "NAME", "SIZE", "ADDED"}};
        // Caption and name stay in code page 437 for now: one byte is one character there, so
        // size() is the column width. The finished line is converted as a whole when it is
        // written.
        for (const attach::Link& l : links)
            rows.push_back({std::to_string(l.rin), std::to_string(l.seq), std::string(attach::kindName(l.kind)),
                            l.caption, l.name, std::to_string(l.size), isoDate(l.added)});
        // The header is a row like the others, so no column gets narrower than its title.
        std::vector<std::size_t> width(rows[0].size(), 0);
        for (const auto& row : rows)
            for (std::size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], row[i].size());
        for (const auto& row : rows) {
            std::string line;
            for (std::size_t i = 0; i < row.size(); ++i) {
                const std::string pad(width[i] - row[i].size(), ' ');
                // NUMBER, SEQ and SIZE are set to the right: item 42 under the six letters of
                // NUMBER gets four blanks before it. The other columns are padded behind, and the
                // blanks this leaves at the end of the line are dropped.
                const bool number = i == 0 || i == 1 || i == 5;
                line += (i ? "  " : "") + (number ? pad + row[i] : row[i] + pad);
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            cx.out << cp437::toUtf8(line) << '\n';
        }
        return kOk;
    }

private:
    std::optional<std::int64_t> rin_;
    bool json_ = false;
};

class DetachCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("RIN", rin_, "The item's number")->required();
        sub.add_option("SEQ", seq_, "The attachment's number within the item, as attachments lists it")->required();
    }

    int run(Context& cx) override {
        const std::int32_t rin = itemNumber(rin_);
        Store store(Store::Need::All, cx.dataDir);
        requireItem(rin);
        try {
            // Clamped before the cast, because a plain cast would turn 4294967297 into 1 and
            // remove the wrong attachment; here it becomes 2147483647, and -5 becomes 0.
            attach::detach(rin, std::int32_t(std::clamp<std::int64_t>(seq_, 0, INT32_MAX)));
        } catch (const attach::StoreError& e) {
            throw Refused(e.what());
        }
        cx.say("item " + std::to_string(rin) + " attachment " + std::to_string(seq_) +
               " removed; its file stays in attachments/ until prune");
        return kOk;
    }

private:
    std::int64_t rin_ = 0, seq_ = 0;
};

// Works in three passes: read the links, settle and check every target name, then copy. A name
// that is taken therefore stops the command before the first file is written.
class ExtractCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("RIN", rin_, "The item's number")->required();
        sub.add_option("SEQ", seq_, "One attachment (default: every one of the item, into the folder PATH)");
        sub.add_option("-o,--output", output_,
                       "The file to write (a folder: <rin>-<seq>-<name> in it); never one that is there")
            ->required()
            ->option_text("PATH");
    }

    int run(Context& cx) override {
        namespace fs = std::filesystem;
        const std::int32_t rin = itemNumber(rin_);
        const std::string output = cx.path(output_);
        std::vector<attach::Link> links;
        {
            Store store(Store::Need::All, cx.dataDir);
            requireItem(rin);
            if (openLinksFile(false)) links = attach::linksOf(rin);
        }
        if (seq_) {
            // Compared at the full 64 bits, so a SEQ too big for any attachment finds nothing
            // instead of wrapping round to another one.
            auto it = std::find_if(links.begin(), links.end(), [&](const attach::Link& l) { return l.seq == *seq_; });
            if (it == links.end())
                throw Refused("item " + std::to_string(rin) + " has no attachment " + std::to_string(*seq_));
            // The braces copy the link first, and only then does the vector let go of the elements
            // that the iterator points into.
            links = {*it};
        } else if (links.empty()) {
            throw Refused("item " + std::to_string(rin) + " has no attachments");
        }
        std::error_code ec;
        // Without SEQ, PATH has to be a folder. With SEQ it is one only if that folder exists: "-o
        // out" writes into out/ when it is there, else a file named out.
        const bool intoFolder = !seq_ || fs::is_directory(output, ec);
        if (!seq_ && !fs::is_directory(output, ec)) {
            // symlink_status looks at the link itself, so a link that leads nowhere also counts as
            // something in the way.
            if (fs::exists(fs::symlink_status(output, ec))) throw Refused(output + ": is not a folder");
            // Makes missing parents too. On success it clears ec, so an error left there by the
            // checks above is not taken for its own.
            fs::create_directories(output, ec);
            if (ec) throw Refused("cannot make the folder " + output + ": " + ec.message());
        }
        std::vector<std::pair<attach::Link, std::string>> targets;
        for (const attach::Link& l : links) {
            const std::string target = intoFolder ? (fs::path(output) / attach::extractName(l)).string() : output;
            // Every name is checked before anything is written.
            if (fs::exists(fs::symlink_status(target, ec)))
                throw Refused(target + ": is there already; it is not written over");
            targets.emplace_back(l, target);
        }
        Progress progress(cx.err, cx.errIsTerminal, "extracting");
        std::size_t done = 0;
        for (const auto& [l, target] : targets) {
            try {
                attach::copyOut(l, target);
            } catch (const attach::StoreError& e) {
                // Files copied before the failure stay. done goes up only after a copy has
                // succeeded, so a failure on the third of five says "2 of 5 written before it are
                // kept".
                throw Refused(std::string(e.what()) +
                              (done ? " (" + std::to_string(done) + " of " + std::to_string(targets.size()) +
                                          " written before it are kept)"
                                    : ""));
            }
            progress.update(++done, targets.size());
            cx.out << target << '\n';
        }
        return kOk;
    }

private:
    std::int64_t rin_ = 0;
    // Optional, so that leaving SEQ out differs from giving 0.
    std::optional<std::int64_t> seq_;
    std::string output_;
};

class PruneCommand : public Command {
public:
    void declare(CLI::App&) override {}

    int run(Context& cx) override {
        Store store(Store::Need::All, cx.dataDir);
        // False is no error here: prune goes on without ITEMDOCS. Any other trouble with that file
        // throws, before a stored file is moved.
        openLinksFile(false);
        const std::tm tm = localNow();
        char stamp[32];
        // Gives 15 characters, such as 20240305-140709, which fit the buffer with their end mark
        // and sort by time.
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
        attach::Pruned p;
        try {
            p = attach::prune(stamp);
        } catch (const attach::StoreError& e) {
            throw Refused(e.what());
        }
        if (p.moved.empty()) {
            cx.say("every stored file is linked to an item; nothing was moved");
            return kOk;
        }
        // The paths go to the output and the summary to the error stream, so the list can be piped
        // on by itself.
        for (const std::string& m : p.moved) cx.out << m << '\n';
        cx.say(std::to_string(p.moved.size()) + " file" + (p.moved.size() == 1 ? "" : "s") +
               " that no item links moved into " + p.folder + "; delete that folder when it is not wanted");
        return kOk;
    }
};

}  // namespace

// run() in cli/app.cpp makes every command of its table to declare the options, though only one
// then runs, and does so before it enters the data folder. Constructors must therefore not touch
// data files.
std::unique_ptr<Command> makeAttach() { return std::make_unique<AttachCommand>(); }
std::unique_ptr<Command> makeAttachments() { return std::make_unique<ListCommand>(); }
std::unique_ptr<Command> makeDetach() { return std::make_unique<DetachCommand>(); }
std::unique_ptr<Command> makeExtract() { return std::make_unique<ExtractCommand>(); }
std::unique_ptr<Command> makePrune() { return std::make_unique<PruneCommand>(); }

}  // namespace dk::cli

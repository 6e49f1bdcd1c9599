// SPDX-License-Identifier: MIT
// claim: the claim pack of the items chosen as the reports choose them,
// a PDF (-o FILE.pdf) or an archive of that PDF with the items as a
// spreadsheet and CSV, the original files and their SHA-256 sums
// (-o FILE.zip). Whatever is missing or damaged among the attached files
// is named in the pack and on standard error, and the pack is made.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "attachments/links.h"
#include "attachments/media.h"
#include "attachments/store.h"
#include "base/values.h"
#include "claim/pack.h"
#include "cli/command.h"
#include "cli/export.h"
#include "cli/items.h"
#include "cli/output.h"
#include "cli/selection.h"
#include "cli/store.h"
#include "data/files.h"

namespace dk::cli {

namespace {

namespace fs = std::filesystem;

// The size test comes first because s.size() - tail.size() is unsigned and would wrap for a short
// s. For "pack.zip" and ".zip" the comparison starts at 8 - 4 = 4. Case counts: "PACK.ZIP" does
// not match.
bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The switch has no default, so a compiler that warns about unhandled enumerators can point out a
// new kind. A value matching no case also ends as Other.
claim::Kind kindOf(attach::Kind k) {
    switch (k) {
    case attach::Kind::Photo: return claim::Kind::Photo;
    case attach::Kind::Receipt: return claim::Kind::Receipt;
    case attach::Kind::Manual: return claim::Kind::Manual;
    case attach::Kind::Warranty: return claim::Kind::Warranty;
    case attach::Kind::Other: break;
    }
    return claim::Kind::Other;
}

// Day 0 and a day calendarDate cannot turn into a date both give an empty string. Otherwise the
// month comes first and is zero-padded: March 7, 2021 gives "03/07/2021".
std::string shownDate(Day d) {
    const std::optional<Mdy> mdy = calendarDate(d);
    if (!mdy || d == 0) return "";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", mdy->month, mdy->day, mdy->year);
    return buf;
}

// The item as the pack shows it, with the files kept with it.
claim::Item packItem(const Item& it, bool links) {
    const ItemRecord& r = it.record;
    claim::Item out{.rin = r.RIN,
                    .name = utf8(r.ITEMNAME.clip()),
                    .model = utf8(r.ITEMMODEL.clip()),
                    .colour = utf8(r.ITEMCOLOR.clip()),
                    .serial = utf8(r.ITEMSERIALNO.clip()),
                    .category = utf8(r.ITEMCATEGORY.clip()),
                    .location = utf8(r.ITEMLOCATION.clip()),
                    .owner = utf8(r.OWNERNAME.clip()),
                    .purchased = shownDate(r.PURCHASEDATE),
                    .notes = utf8(it.notes.clip()),
                    .cents = r.ITEMCOST.cents};
    // With links false the links were not opened, so the return must come before linksOf; evidence
    // then stays empty.
    if (!links) return out;
    // A link for which storedPath finds nothing is still added, with an empty path, so its name,
    // caption and sum reach the pack.
    for (const attach::Link& l : attach::linksOf(r.RIN))
        out.evidence.push_back({.seq = l.seq,
                                .kind = kindOf(l.kind),
                                .caption = utf8(l.caption),
                                .name = utf8(l.name),
                                .size = l.size,
                                .sha256 = l.sha256,
                                .path = attach::storedPath(l.sha256).value_or("")});
    return out;
}

// A folder beside the output for the archive's own files, gone however
// the command ends.
class Scratch {
public:
    // Makes a hidden folder next to the output. For "pack.zip" written by process 4120 the first
    // try is ".pack.zip.4120-0.parts". An output without a parent path uses ".".
    explicit Scratch(const fs::path& beside) {
        const fs::path folder = beside.has_parent_path() ? beside.parent_path() : fs::path(".");
        for (int n = 0;; ++n) {
            path_ = folder / ("." + beside.filename().string() + "." + std::to_string(::getpid()) + "-" +
                              std::to_string(n) + ".parts");
            std::error_code ec;
            // An existing folder gives false with no error, and the loop goes on to the next
            // number. A folder that was already there is therefore not taken over, and the
            // destructor removes only what this object made.
            if (fs::create_directory(path_, ec)) return;
            // A real error has to leave the loop, since a higher number would not cure it and the
            // loop has no other end. Throwing from the constructor also means the destructor does
            // not run.
            if (ec) throw Refused("cannot write " + beside.string() + ": " + ec.message());
        }
    }
    ~Scratch() {
        std::error_code ec;
        // The error_code form does not throw on a file system error, which matters because this
        // may run while another exception unwinds the stack.
        fs::remove_all(path_, ec);
    }
    // A copy would remove the same folder from its own destructor while the other object still
    // used it.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// SIGINT, SIGTERM and SIGHUP are held while the pack is made and looked
// for between items, pages and files: one that came stops the pack, whose
// parts are then removed, and is taken so that the command can say so.
class Interruptions {
public:
    // A blocked signal stays pending instead of ending the process, so the stack can unwind and
    // destructors such as Scratch's can run. old_ keeps the caller's mask for the destructor to
    // restore.
    Interruptions() {
        sigemptyset(&set_);
        for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set_, s);
        sigprocmask(SIG_BLOCK, &set_, &old_);
    }
    ~Interruptions() {
        // A zero timeout makes sigtimedwait poll: it takes a signal that is already pending and
        // otherwise returns -1 at once. The loop is there because more than one of the three may
        // be pending.
        const timespec now{};
        while (sigtimedwait(&set_, nullptr, &now) > 0) {
        }
        // The mask is restored only after the pending signals are taken. In the other order a
        // signal would be delivered here, and its default action would end the process before the
        // message was printed.
        sigprocmask(SIG_SETMASK, &old_, nullptr);
    }
    Interruptions(const Interruptions&) = delete;
    Interruptions& operator=(const Interruptions&) = delete;

    // Looks without taking, so the answer stays true on later calls until the destructor runs. A
    // signal the caller had already blocked does not count.
    bool came() const {
        sigset_t pending;
        sigpending(&pending);
        for (int s : {SIGINT, SIGTERM, SIGHUP})
            if (sigismember(&pending, s) && !sigismember(&old_, s)) return true;
        return false;
    }
    void check() const {
        if (came()) throw Refused("interrupted; no claim pack was made");
    }

private:
    sigset_t set_{}, old_{};
};

class ClaimCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        chosen_.declare(sub, SelectionArgs::For::Claim);
        sub.add_option("--household", household_, "The household, on the cover and atop every page");
        sub.add_option("--policy", policy_, "The insurance policy, on the cover and atop every page");
        sub.add_option("--paper", paper_, "The paper: a4 or letter (default: the system's, from libpaper)")
            ->option_text("a4|letter");
        sub.add_option("-o", output_,
                       "FILE.pdf for the PDF; FILE.zip for the PDF with the items as a spreadsheet and CSV, the "
                       "original files and their SHA-256 sums")
            ->option_text("FILE")
            ->required();
    }

    int run(Context& cx) override {
        // The command line is checked in full before the store is opened, so a usage error is
        // reported without reading any data.
        const bool zip = endsWith(output_, ".zip");
        if (!zip && !endsWith(output_, ".pdf"))
            throw UsageError("-o " + output_ + ": the claim pack is a FILE.pdf or a FILE.zip");
        claim::PackInfo info{.household = household_, .policy = policy_};
        if (!paper_.empty()) {
            // Without --paper, info.paper is left as PackInfo sets it; a name paperNamed does not
            // know is a usage error.
            info.paper = print::paperNamed(paper_);
            if (!info.paper) throw UsageError("--paper " + paper_ + ": the paper is a4 or letter");
        }
        refuseDataFiles(cx, output_);

        // Declared before the other guards, so it is destroyed last: the links are closed and the
        // signal mask restored while the store still exists.
        Store store(Store::Need::All, cx.dataDir);
        const Selection chosen = Selection::chosen(chosen_);
        // The links, when any file was ever attached.
        const bool links = attach::openLinks(false);
        // When opening fails with code 2 the command goes on with links false, and the pack is
        // made without attachments. Other codes refuse the command.
        if (!links && ERRORCODE() != 2) throw Refused(attach::linksError());
        // Closes the links on each way out of run, exceptions included, but only if they were
        // opened.
        struct Close {
            bool open;
            ~Close() {
                if (open) attach::closeLinks();
            }
        } close{links};

        const auto keep = [&chosen](const Item& it) { return chosen.holds(it.record); };
        std::int64_t count = 0;
        // A first pass only counts, so that an empty selection is refused before any output is
        // begun. keep(it) adds 1 for a chosen item and 0 for another.
        eachItem(HIF.LOCATIONORDR, [&](const Item& it) { count += keep(it); });
        if (count == 0)
            throw Refused("no items to put in the claim pack: " + (chosen.describe() == "all items"
                                                                       ? std::string("the inventory is empty")
                                                                       : "none are " + chosen.describe()));

        // Placed after the count, so until here signals act as usual. It is also declared before
        // Scratch, which is therefore destroyed first: the folder is gone before the signals are
        // unblocked.
        const Interruptions interruptions;
        // A walk, not a list: each call reads the inventory again in LOCATIONORDR order and hands
        // over one item at a time. writePdf and archive can thus each run it without the items
        // being held in memory.
        const claim::Items items = [&](const claim::Each& each) {
            eachItem(HIF.LOCATIONORDR, [&](const Item& it) {
                // Checked before the filter, so a long run of items not chosen does not delay the
                // answer to a signal.
                interruptions.check();
                if (keep(it)) each(packItem(it, links));
            });
        };
        const std::time_t now = std::time(nullptr);
        // localtime returns a pointer to storage that later calls may overwrite, hence the copy.
        const std::tm local = *std::localtime(&now);
        char month[32], rest[32];
        // The month and the rest are formatted apart so that the day can go between them without a
        // leading zero, as in "March 7, 2021 at 14:05".
        std::strftime(month, sizeof month, "%B", &local);
        std::strftime(rest, sizeof rest, "%Y at %H:%M", &local);
        info.made = std::string(month) + " " + std::to_string(local.tm_mday) + ", " + rest;
        info.selection = chosen.describe();
        info.sha256 = attach::sha256File;

        // Filled by writePdf through the reference. The README text, the warnings and the closing
        // line read it, so the PDF has to be made before any of them.
        claim::Totals totals;
        auto pdf = [&](const print::Put& put) {
            std::string error;
            if (!claim::writePdf(items, info, put, totals, error))
                throw Refused("cannot make the claim pack: " + error);
        };
        if (!zip) {
            deliverBy(cx, output_, pdf);
        } else {
            // Must live until deliverFile returns, because writeZip reads the entries from this
            // folder.
            Scratch scratch(cx.path(output_));
            archive(scratch, pdf, keep, items, links, info, totals, cx.dataDir);
            std::vector<claim::Entry> entries;
            for (const auto& [name, path, compress] : files_) entries.push_back({name, path, compress});
            deliverFile(cx, output_, [&](const std::string& part) {
                std::string error;
                if (claim::writeZip(part, entries, error, [&] { return interruptions.came(); })) return true;
                // writeZip also fails when came() stops it. The signal is still pending then, so
                // check() throws the interruption message; only other failures get the write error
                // below.
                interruptions.check();
                cx.say("cannot write " + output_ + ": " + error);
                return false;
            });
        }
        for (const std::string& p : totals.problems) cx.say("warning: " + p);
        // Picks the wording by number: 1 gives "1 room", while 0 and 2 give "0 rooms" and "2
        // rooms".
        const auto counted = [](std::size_t n, const char* one, const char* many) {
            return std::to_string(n) + " " + (n == 1 ? one : many);
        };
        if (!totals.problems.empty())
            cx.say("warning: " +
                   counted(totals.problems.size(), "attached file is missing or damaged; it is",
                         "attached files are missing or damaged; each is") +
                   " named in the pack where it belongs");
        cx.say(output_ + ": " + counted(std::size_t(totals.items), "item", "items") + " in " +
               counted(std::size_t(totals.rooms), "room", "rooms") + ", " + claim::money(totals.cents) + ", " +
               counted(std::size_t(totals.pages), "page", "pages"));
        return kOk;
    }

private:
    // name is the path inside the archive and path the file on disk. For originals the latter
    // points into the attachment store, so they are not copied to the scratch folder first.
    struct File {
        std::string name, path;
        bool compress;
    };

    // Writes the archive's own files into the scratch folder and lists
    // every file it is to hold, the SHA256SUMS of them last.
    void archive(const Scratch& scratch, const std::function<void(const print::Put&)>& pdf, const ItemFilter& keep,
                 const claim::Items& items, bool links, const claim::PackInfo& info, const claim::Totals& totals,
                 const std::string& dataDir) {
        std::string error;
        auto write = [&](const std::string& name, const std::function<void(const print::Put&)>& produce,
                         bool compress) {
            const std::string path = scratch / name;
            if (!print::replaceFileBy(
                    path,
                    [&](const print::Put& put) {
                        produce(put);
                        return true;
                    },
                    error))
                throw Refused(error);
            // Listed only once the file is completely written; a failure has thrown before this.
            files_.push_back({name, path, compress});
        };
        // Goes first because producing the PDF fills totals, which the README text below uses.
        write("claim.pdf", pdf, false);
        const std::string xlsx = scratch / "items.xlsx";
        if (!xlsxExport(xlsx, error, keep)) throw Refused("cannot write the spreadsheet: " + error);
        // An .xlsx file is itself a ZIP container, so compressing it again would gain little.
        files_.push_back({"items.xlsx", xlsx, false});
        write(
            "items.csv", [&](const print::Put& put) { csvExport(put, keep); }, true);

        // The originals, as the item's files are named when extracted.
        std::int64_t originals = 0;
        if (links)
            items([&](const claim::Item& it) {
                for (const attach::Link& l : attach::linksOf(it.rin)) {
                    const std::optional<std::string> path = attach::storedPath(l.sha256);
                    if (!path) continue;  // named in the PDF and among the warnings
                    // Pictures and PDFs are stored as they are, since such files are mostly
                    // compressed already; other formats are compressed.
                    const attach::Format f = attach::formatOfFile(*path);
                    files_.push_back({"attachments/" + attach::extractName(l), *path,
                                      !(attach::isPicture(f) || f == attach::Format::Pdf)});
                    // Counts only the files really listed, so the README's number agrees with the
                    // attachments folder in the archive.
                    ++originals;
                }
            });

        // Built only now, when both totals and originals have their final values.
        const std::string readme =
            "Inventory claim pack\n"
            "\n"
            "Made " +
            info.made + " by domustak-cli claim from the inventory in\n" + dataDir + "\n" +
            "Household: " + (info.household.empty() ? "(not given)" : info.household) + "\n" +
            "Policy: " + (info.policy.empty() ? "(not given)" : info.policy) + "\n" +
            "Items chosen: " + info.selection + "\n" + std::to_string(totals.items) +
            (totals.items == 1 ? " item" : " items") + ", total value " + claim::money(totals.cents) +
            ".\n"
            "\n"
            "claim.pdf     the pack: a cover, the schedule of the items room by room with\n"
            "              each room's subtotal and the total, and a section for each item\n"
            "              with every field, its notes, photos, receipts and documents\n"
            "items.xlsx    the same items as a spreadsheet\n"
            "items.csv     the same items as CSV (UTF-8), the columns of domustak-cli export\n"
            "attachments/  the original files kept with the items, named\n"
            "              <item number>-<attachment number>-<original name> (" +
            std::to_string(originals) +
            " files)\n"
            "README.txt    this file\n"
            "SHA256SUMS    the SHA-256 of every other file; check them with\n"
            "              sha256sum -c SHA256SUMS\n";
        write(
            "README.txt", [&](const print::Put& put) { put(readme); }, true);

        std::string sums;
        for (const File& f : files_) {
            const std::optional<std::string> h = attach::sha256File(f.path);
            // A listed file that cannot be read refuses the whole archive, unlike an attachment
            // without a stored path, which is passed over above.
            if (!h) throw Refused("cannot read " + f.path + " for its SHA-256");
            // The sum, two spaces and the name are the line format sha256sum -c reads. The name is
            // the one inside the archive, so the check works from the folder it is unpacked into.
            sums += *h + "  " + f.name + "\n";
        }
        // write adds SHA256SUMS to files_ after the loop has ended, so the file is in the archive
        // but does not list itself.
        write(
            "SHA256SUMS", [&](const print::Put& put) { put(sums); }, true);
    }

    SelectionArgs chosen_;
    std::string household_, policy_, paper_, output_;
    // Filled by archive in the order the entries are written, and not cleared, so a command object
    // serves for one run.
    std::vector<File> files_;
};

}  // namespace

// ClaimCommand is in the unnamed namespace, so other source files can get one only through this
// function.
std::unique_ptr<Command> makeClaim() { return std::make_unique<ClaimCommand>(); }

}  // namespace dk::cli

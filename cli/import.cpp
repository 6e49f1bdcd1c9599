// SPDX-License-Identifier: MIT
// import: the checks of every row, the plan, and the one transaction.
#include "cli/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "base/fileerrors.h"
#include "backup/backup.h"
#include "base/values.h"
#include "cli/command.h"
#include "cli/homebox.h"
#include "cli/progress.h"
#include "cli/store.h"

namespace dk::cli {

namespace {

// Imports a file by reading it more than once instead of keeping its items. The check turns each
// row into an item, compares it with the stored items and the rows before it, and keeps one mark a
// row; the writing reads the rows again and uses the marks to yield the items planned. Those
// marks, the known list names and the highest number are shared state, so check() runs once,
// before items(). The command catches signals, opens the input and the store, tells the problems
// or the counts, and writes last, rolling back on failure.
volatile std::sig_atomic_t interrupted = 0;

// Two items the same apart from their numbers.
bool sameContent(const Item& a, const Item& b) {
    // The copy takes b's number, so the record comparison sees the other fields alone; the notes
    // lie outside the record.
    ItemRecord x = a.record;
    x.RIN = b.record.RIN;
    return x == b.record && a.notes == b.notes;
}

// The first column in which two items differ: name is "LAMP" there, "DESK LAMP" here.
std::string difference(const Item& stored, const Item& row) {
    for (const Column& c : columns()) {
        const std::string a = exportValue(stored, c), b = exportValue(row, c);
        if (a != b)
            return std::string(c.label.empty() ? c.name : c.label) + " is \"" + a + "\" there, \"" + b + "\" here";
    }
    return {};
}

// What the check found each row to be, for the reading that writes.
enum class Mark : std::uint8_t { None, Skipped, Kept, Fresh };

}  // namespace

std::size_t Plan::lookupsAdded() const {
    std::size_t n = 0;
    for (const auto& e : entries) n += e.size();
    return n;
}

bool importInterrupted() { return interrupted != 0; }

// What one import knows across its readings. Items are not stored here: memory goes to a mark per
// row, a bit per item number, and the names and problems met.
struct Importer::State {
    // Names already in the lists count as known from the start. A list whose file is not open adds
    // none, so its entries all come out as new.
    State(Opener o, Format f, const ImportOptions& opt) : open(std::move(o)), format(f), opt(opt) {
        for (std::size_t l = 0; l < lists().size(); ++l)
            if (lists()[l].file.isOpen())
                eachEntry(lists()[l], [&](const std::string& n) { known[l].insert(foldCase(n)); });
        highest = highestStored();
    }

    Opener open;
    Format format;
    // A reference: the options must outlive the Importer and must not change between the check and
    // the writing, or a checked row could read otherwise.
    const ImportOptions& opt;
    Source src;
    Plan plan;
    std::vector<Problem> rowProblems, entryProblems;
    std::array<std::set<std::string>, 3> known;  // folded names of each list, the files' and the import's
    std::vector<Mark> marks;                     // by row, in file order
    std::vector<bool> taken, claimed;            // by item number: kept by a row; a stored item matched by one
    std::vector<std::pair<std::int64_t, std::size_t>> clashes;  // a kept number a second time, and its line
    std::int64_t highest = 0;                                   // stored or kept
    std::size_t fresh = 0;                                      // rows that need a number

    // For Homebox the option changes nothing: its numbers come from HB.import_ref, through
    // reference().
    bool keepsNumbers() const { return opt.keepNumbers && format != Format::Homebox; }

    // One reading of the whole file.
    void read(const std::function<void(Row&)>& each) {
        // Starts src afresh, so problems and entries of an earlier reading do not pile up.
        // Anything wanted from a reading has to be copied before the next one begins.
        src = Source{};
        std::unique_ptr<std::istream> in = open();
        readRows(*in, format, opt.reading, src, [&](Row& row) {
            // Checked before each row. During the writing this exception passes through write(),
            // which takes the transactions back.
            if (interrupted) throw Refused("interrupted; nothing was imported");
            each(row);
        });
    }

    std::string nameOf(const Column& c) const {
        const std::string& n = src.names[indexOf(c)];
        return n.empty() ? std::string(c.name) : n;
    }
    // Compared by address, so a fill must point into the table that columns() returns. Of two
    // fills for one column the first wins.
    const Fill* fillFor(const Column& c) const {
        for (const Fill& f : opt.fills)
            if (f.column == &c) return &f;
        return nullptr;
    }

    // A column the form requires that the file lacks altogether is told once.
    void missingColumns() {
        for (const Column& c : columns()) {
            const bool needed = c.required || (c.name == "rin" && keepsNumbers());
            // A fill makes up for a missing column, but not for rin, since each kept number must
            // come from the file. item() says nothing of an absent column, so the user sees one
            // problem and not one per row.
            if (!needed || src.present[indexOf(c)] || (fillFor(c) && c.name != "rin")) continue;
            plan.problems.push_back({1, std::string(c.name),
                                     c.name == "rin" ? "the file has no column for it, and --keep-numbers needs it"
                                                     : "the file has no column for it, and the form requires it "
                                                       "(--fill " +
                                                           std::string(c.name) + "=VALUE gives one)"});
        }
    }

    void listEntry(std::size_t l, const Entry& e) {
        const List& list = lists()[l];
        const Value v = parseText(e.name, list.width, false);
        if (!v.error.empty()) return entryProblems.push_back({e.line, std::string(list.name), v.error});
        if (v.blank) return entryProblems.push_back({e.line, std::string(list.name), "a blank entry"});
        addEntry(l, v.text);
    }
    void addEntry(std::size_t l, const std::string& name) {
        // The folded name decides and the spelling met first is kept: after "Garage", "GARAGE"
        // finds the same folded name and adds nothing.
        if (known[l].insert(foldCase(name)).second) plan.entries[l].push_back(name);
    }

    // The item a row makes, and the number it keeps; null when the row has
    // problems (told into `problems`).
    std::optional<Item> item(const Row& row, std::optional<std::int64_t>& kept, std::vector<Problem>& problems) {
        // The vector is shared by all rows, so a row's own faults show as growth: 4 problems here
        // and 5 at the end mean that this row makes no item.
        const std::size_t before = problems.size();
        for (const Problem& p : row.problems) problems.push_back(p);
        if (!row.problems.empty()) return std::nullopt;
        auto problem = [&](const Column& c, const std::string& what) {
            problems.push_back({row.line, nameOf(c), what});
        };
        Item it;
        for (const Column& c : columns()) {
            if (c.name == "rin" && !keepsNumbers()) continue;  // the numbers of the file are not kept
            const std::optional<std::string>& raw = row.values[indexOf(c)];
            Value v = raw ? parseValue(c, *raw, opt.reading) : Value{};
            if (!v.error.empty()) {
                problem(c, v.error);
                continue;
            }
            // After the error test, so a fill replaces a blank but does not hide a value that
            // cannot be read. Item numbers are not filled.
            if (v.blank && c.name != "rin")
                if (const Fill* f = fillFor(c)) v = f->value;
            if (v.blank) {
                if (c.required && src.present[indexOf(c)])
                    problem(c, "blank, and the form requires it (--fill " + std::string(c.name) + "=VALUE gives one)");
                if (c.name == "rin" && keepsNumbers() && src.present[indexOf(c)])
                    problem(c, "blank, and --keep-numbers needs the number");
                continue;
            }
            if (kindOf(c) == Kind::Text || kindOf(c) == Kind::Notes)
                setText(it, c, v.text);
            else
                setNumber(it, c, v.number);
            // A negative index means that the column has no list. As this comes after the fill, a
            // value from --fill must be in the list too, or is added to it.
            if (c.list >= 0) lookup(c, v.text, [&](const std::string& what) { problem(c, what); });
        }
        kept.reset();
        if (keepsNumbers()) {
            if (it.record.RIN > 0) kept = it.record.RIN;
        } else if (format == Format::Homebox && row.ref) {
            kept = reference(row, *row.ref, problems);
        }
        if (problems.size() != before) return std::nullopt;
        // For Homebox the number arrives only here. It must be in the record before checkRow()
        // compares the whole item, number included, with the stored one.
        if (kept) it.record.RIN = std::int32_t(*kept);
        return it;
    }

    // HB.import_ref: "domustak-<rin>" names the item; any other reference is not ours.
    std::optional<std::int64_t> reference(const Row& row, const std::string& ref, std::vector<Problem>& problems) {
        // "domustak-42" gives 42. "abc-42" lacks the prefix and gives null with no problem, so the
        // row goes on as one without a number. The right prefix followed by a blank or unreadable
        // rest is a problem.
        const std::string_view r(ref);
        if (r.substr(0, kImportRefPrefix.size()) != kImportRefPrefix) return std::nullopt;
        const Value v = parseValue(*column("rin"), r.substr(kImportRefPrefix.size()));
        if (!v.error.empty() || v.blank) {
            problems.push_back({row.line, "HB.import_ref", "\"" + ref + "\" names no item number"});
            return std::nullopt;
        }
        return v.number;
    }

    template <typename Tell>
    void lookup(const Column& c, const std::string& value, Tell tell) {
        const std::size_t l = std::size_t(c.list);
        // Names added during the check are known by the time items() reads the rows again, so the
        // plan does not grow while it is being written.
        if (known[l].count(foldCase(value))) return;
        if (opt.createLookups) return addEntry(l, value);
        tell("\"" + utf8(value) + "\" is not in the " + std::string(lists()[l].name) +
             " list (--create-lookups adds it)");
    }

    static void set(std::vector<bool>& bits, std::int64_t rin) {
        // Room for every number is made at the first use; the + 1 gives the highest number an
        // index too. rin must lie between 0 and kHighestItemNumber, for the index is used as it
        // is.
        if (bits.empty()) bits.assign(std::size_t(kHighestItemNumber) + 1, false);
        bits[std::size_t(rin)] = true;
    }
    static bool has(const std::vector<bool>& bits, std::int64_t rin) {
        return !bits.empty() && rin >= 0 && rin <= kHighestItemNumber && bits[std::size_t(rin)];
    }

    // The check of one row against the stored items and the rows before it.
    Mark checkRow(const Row& row) {
        std::optional<std::int64_t> kept;
        std::optional<Item> it = item(row, kept, rowProblems);
        if (!it) return Mark::None;
        const std::string where = format == Format::Homebox ? "HB.import_ref" : nameOf(*column("rin"));
        if (kept) {
            if (std::optional<Item> stored = storedItem(*kept)) {
                // Under the same number, an equal item is skipped and a different one refused: the
                // import adds items and does not change a stored one.
                if (*stored == *it) {
                    // Known by its number, it is known by its content no more.
                    set(claimed, *kept);
                    ++plan.skipped;
                    return Mark::Skipped;
                }
                rowProblems.push_back({row.line, where,
                                       "item " + std::to_string(*kept) +
                                           " is in the file already and differs: " + difference(*stored, *it)});
                return Mark::None;
            }
            if (has(taken, *kept)) {
                clashes.emplace_back(*kept, row.line);
                return Mark::None;
            }
            set(taken, *kept);
            // New numbers are given after the whole check, so they start above every kept number,
            // even one from a later row.
            highest = std::max(highest, *kept);
            ++plan.items;
            return Mark::Kept;
        }
        if (!opt.allowDuplicates) {
            // A row the same as a stored item (one not matched yet) is that item.
            bool found = false;
            // The callback returns true to go on and false to stop. Each stored item answers for
            // one row only: with one lamp stored and two equal rows, the first claims it and is
            // skipped, the second finds it claimed and becomes new.
            eachNamedLike(*it, [&](const Item& stored) {
                if (!sameContent(stored, *it) || has(claimed, stored.record.RIN)) return true;
                set(claimed, stored.record.RIN);
                found = true;
                return false;
            });
            if (found) {
                ++plan.skipped;
                return Mark::Skipped;
            }
        }
        ++fresh;
        ++plan.items;
        return Mark::Fresh;
    }

    // The lines that the problems of the whole file need: where a clashing
    // number was first, and the first row no number is left for.
    void tellLines(std::size_t overflowAt) {
        std::map<std::int64_t, std::size_t> first;
        for (const auto& c : clashes) first.emplace(c.first, 0);
        std::size_t index = 0, numbered = 0;
        std::vector<Problem> none;
        read([&](Row& row) {
            const Mark m = marks[index++];
            // The count runs from 1, so an overflowAt of 0 matches no row. Only fresh rows advance
            // it.
            if (m == Mark::Fresh && ++numbered == overflowAt)
                plan.problems.push_back(
                    {row.line, nameOf(*column("rin")), "no item number is left above " + grouped(kHighestItemNumber)});
            // Of the rows with a clashing number only the first was marked Kept, the others None,
            // so the Kept rows are enough to find its line.
            if (m != Mark::Kept || first.empty()) return;
            std::optional<std::int64_t> kept;
            item(row, kept, none);
            if (auto f = first.find(kept.value_or(0)); f != first.end() && f->second == 0) f->second = row.line;
        });
        const std::string where = format == Format::Homebox ? "HB.import_ref" : nameOf(*column("rin"));
        for (const auto& [rin, line] : clashes)
            plan.problems.push_back(
                {line, where, "item " + std::to_string(rin) + " is on line " + std::to_string(first[rin]) + " too"});
    }

    void check() {
        if (format == Format::Json) {
            // The file's own lists first, wherever they stand in it, so that
            // its items find their entries.
            read([](Row&) {});
            if (src.fatal) {
                plan.problems = src.problems;
                return;
            }
            for (std::size_t l = 0; l < lists().size(); ++l)
                for (const Entry& e : src.entries[l]) listEntry(l, e);
        }
        read([&](Row& row) { marks.push_back(checkRow(row)); });
        if (src.fatal) {
            plan.problems = src.problems;
            return;
        }
        // Copied now, for tellLines() may read the file again and reset src.
        plan.problems = src.problems;
        if (src.readable) missingColumns();
        plan.problems.insert(plan.problems.end(), entryProblems.begin(), entryProblems.end());
        plan.problems.insert(plan.problems.end(), rowProblems.begin(), rowProblems.end());
        // New numbers follow the highest there is, kept numbers included, as
        // the form numbers each item it adds.
        const std::size_t room = std::size_t(kHighestItemNumber - highest);
        // With 3 numbers left and 5 new rows, room is 3 and overflowAt 4: the fourth new row is
        // the first without a number. With 3 new rows or fewer it is 0, meaning that all fit.
        const std::size_t overflowAt = fresh > room ? room + 1 : 0;
        if (overflowAt || !clashes.empty()) tellLines(overflowAt);
        std::stable_sort(plan.problems.begin(), plan.problems.end(),
                         [](const Problem& a, const Problem& b) { return a.line < b.line; });
        plan.ignored = src.ignored;
        if (!plan.problems.empty()) {
            plan.items = 0;
            plan.skipped = 0;
            for (auto& e : plan.entries) e.clear();
        }
    }

    void items(const std::function<void(const Item&)>& add) {
        std::size_t index = 0;
        // A local count: with 120 as the highest, the first new row gets 121 and the next 122.
        std::int64_t next = highest;
        std::vector<Problem> none;
        read([&](Row& row) {
            const Mark m = marks[index++];
            if (m != Mark::Kept && m != Mark::Fresh) return;
            std::optional<std::int64_t> kept;
            std::optional<Item> it = item(row, kept, none);
            // Reached when a row that passed the check now has problems, for instance because the
            // file changed in between. write() then rolls back.
            if (!it) throw std::logic_error("a row that was checked reads otherwise");
            if (m == Mark::Fresh) it->record.RIN = std::int32_t(++next);
            add(*it);
        });
    }
};

// Reads the lists and the highest stored number at once, so the store must be open before an
// Importer is made.
Importer::Importer(Opener open, Format format, const ImportOptions& options)
    : s_(std::make_unique<State>(std::move(open), format, options)) {}
Importer::~Importer() = default;

const Plan& Importer::check() {
    s_->check();
    return s_->plan;
}

void Importer::items(const std::function<void(const Item&)>& add) { s_->items(add); }

Plan plan(std::string_view text, Format format, const ImportOptions& options) {
    // The opener keeps its own copy of the text, since each reading makes a new stream from the
    // start.
    const std::string copy(text);
    Importer importer([copy] { return std::make_unique<std::istringstream>(copy); }, format, options);
    return importer.check();
}

namespace {

// A file read through its descriptor: a read that a signal breaks ends the
// import, and a failed read is a refusal, not an early end.
class FdBuf : public std::streambuf {
public:
    FdBuf(int fd, std::string given) : fd_(fd), given_(std::move(given)) {}
    ~FdBuf() override { ::close(fd_); }
    FdBuf(const FdBuf&) = delete;
    FdBuf& operator=(const FdBuf&) = delete;

protected:
    int_type underflow() override {
        for (;;) {
            const ssize_t n = ::read(fd_, buf_.data(), buf_.size());
            if (n < 0 && errno == EINTR) {
                if (interrupted) throw Refused("interrupted; nothing was imported");
                continue;
            }
            if (n < 0) throw Refused("cannot read " + given_ + ": " + std::strerror(errno));
            if (n == 0) return traits_type::eof();
            setg(buf_.data(), buf_.data(), buf_.data() + n);
            // The conversion goes through unsigned char: a byte 0xFF comes out as 255 and is not
            // taken for the end of the file.
            return traits_type::to_int_type(buf_[0]);
        }
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override {
        if (::lseek(fd_, off_t(pos), SEEK_SET) < 0) return pos_type(off_type(-1));
        // An empty buffer makes the next read call underflow(), which reads from the new position;
        // bytes buffered earlier are dropped.
        setg(buf_.data(), buf_.data(), buf_.data());
        return pos;
    }

private:
    int fd_;
    std::string given_;
    std::array<char, 65536> buf_{};
};

class FdStream : public std::istream {
public:
    // The base is built before buf_, so it starts with no buffer, which sets badbit. rdbuf()
    // clears that, and has to come before exceptions(), which would throw at once on a set badbit.
    FdStream(int fd, std::string given) : std::istream(nullptr), buf_(fd, std::move(given)) {
        rdbuf(&buf_);
        exceptions(std::ios::badbit);  // what the buffer throws is thrown on
    }

private:
    FdBuf buf_;
};

// A read of the whole from the start.
std::string readAll(int fd, const std::string& given) {
    FdStream in(::dup(fd), given);
    in.seekg(0);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file to import, as something that can be read from its start again:
// a file as it is; a pipe (or "-", standard input) or a UTF-16 file copied
// first into a scratch file that is gone when the import is.
class Input {
public:
    Input(const std::string& path, const std::string& given) : given_(given) {
        if (given == "-") {
            fd_ = ::dup(STDIN_FILENO);
        } else {
            fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (fd_ < 0) throw Refused("cannot read " + given + ": " + std::strerror(errno));
        struct stat st {};
        if (::fstat(fd_, &st) != 0) throw Refused("cannot read " + given + ": " + std::strerror(errno));
        if (S_ISREG(st.st_mode) && !utf16(fd_)) return;
        // A pipe cannot be read twice, nor UTF-16 read as it is: a copy.
        const int copy = scratch();
        if (!S_ISREG(st.st_mode)) {
            FdStream in(::dup(fd_), given);
            std::array<char, 65536> chunk{};
            // The comma makes gcount() decide, not the stream state, so a last short piece is
            // kept: 100,000 bytes come as 65,536, then 34,464 with the stream at its end, then 0.
            while (in.read(chunk.data(), chunk.size()), in.gcount() > 0)
                put(copy, std::string_view(chunk.data(), std::size_t(in.gcount())));
            // Ctrl-C may also end the program that feeds the pipe, and a pipe that just ends looks
            // complete; so the flag is asked before the copy is taken as whole.
            if (interrupted) throw Refused("interrupted; nothing was imported");
            ::close(fd_);
            fd_ = copy;
            if (!utf16(fd_)) return;
        }
        std::string why;
        std::optional<std::string> text = asUtf8(readAll(fd_, given), &why);
        if (!text) throw Refused(given + ": " + why);
        // For a pipe the first scratch file holds the text being converted, so the result needs a
        // second one; for a named UTF-16 file the first is still empty and is used.
        const int converted = fd_ == copy ? scratch() : copy;
        put(converted, *text);
        ::close(fd_);
        fd_ = converted;
    }
    ~Input() { ::close(fd_); }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    std::unique_ptr<std::istream> open() const {
        // The streams share one file position, so only one may be in use at a time; each begins
        // with a seek to the start.
        auto in = std::make_unique<FdStream>(::dup(fd_), given_);
        in->seekg(0);
        return in;
    }
    // The first bytes, for telling the format.
    std::string head() const {
        std::string s(65536, '\0');
        const ssize_t n = ::pread(fd_, s.data(), s.size(), 0);
        s.resize(n > 0 ? std::size_t(n) : 0);
        return s;
    }

private:
    // Whether the file starts with a UTF-16 byte order mark.
    static bool utf16(int fd) {
        char b[2] = {0, 0};
        if (::pread(fd, b, 2, 0) != 2) return false;
        return (b[0] == '\xFF' && b[1] == '\xFE') || (b[0] == '\xFE' && b[1] == '\xFF');
    }
    // A file of no name, gone when it is closed.
    static int scratch() {
        std::string name = std::filesystem::temp_directory_path().string() + "/domustak-import-XXXXXX";
        const int fd = ::mkstemp(name.data());
        if (fd < 0) throw Refused(std::string("cannot make a scratch file: ") + std::strerror(errno));
        ::unlink(name.c_str());
        return fd;
    }
    void put(int fd, std::string_view data) const {
        while (!data.empty()) {
            // A write may take only part of the data; the rest goes round again. A return of 0
            // sets no errno, so it is told as a full disk.
            const ssize_t n = ::write(fd, data.data(), data.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                throw Refused(std::string("cannot write a scratch copy of ") + given_ + ": " +
                              std::strerror(n < 0 ? errno : ENOSPC));
            data.remove_prefix(std::size_t(n));
        }
    }

    std::string given_;
    int fd_ = -1;
};

// SIGINT, SIGTERM and SIGHUP set the flag that the import looks at between
// rows; a read they break ends at once. The old actions come back at the end.
class Interrupts {
public:
    Interrupts() {
        interrupted = 0;
        struct sigaction sa {};
        sa.sa_handler = [](int) { interrupted = 1; };
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;  // no SA_RESTART: a blocked read returns
        for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &sa, &old_[i]);
    }
    ~Interrupts() {
        for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &old_[i], nullptr);
    }
    Interrupts(const Interrupts&) = delete;
    Interrupts& operator=(const Interrupts&) = delete;

private:
    static constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};
    std::array<struct sigaction, 3> old_{};
};

// "categories", "categories and locations", "categories, locations and owners".
std::string joinedNames(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i)
        out += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return out;
}

// Every add of the plan, inside one transaction per file: all of them or,
// on the first failure, none.
void write(const Plan& p, Importer& importer, Context& cx) {
    // Only files that get an add take part, the lists before the items; the commits below rely on
    // this order.
    std::vector<KeyedFile*> files;
    for (std::size_t l = 0; l < lists().size(); ++l)
        if (!p.entries[l].empty()) files.push_back(&lists()[l].file);
    if (p.items > 0) files.push_back(&ITEMFILE);
    std::vector<KeyedFile*> begun;
    auto takeBack = [&] {
        for (KeyedFile* b : begun) b->ROLLBACK();
        // Emptied so that the catch block, which runs takeBack() again after fail(), rolls nothing
        // back twice.
        begun.clear();
    };
    auto fail = [&](KeyedFile& f) {
        // Made before the rollback, so that it tells of the step that failed.
        const std::string message = f.NAME() + ": " + ERROR() + "; nothing was imported";
        takeBack();
        throw Refused(message);
    };
    try {
        for (KeyedFile* f : files) {
            f->BEGIN();
            if (ERRORCODE()) fail(*f);
            // Listed only once BEGIN() has worked, so a rollback touches just the files that are
            // in a transaction.
            begun.push_back(f);
        }
        Progress progress(cx.err, cx.errIsTerminal, "importing");
        const std::uint64_t total = p.items + p.lookupsAdded();
        std::uint64_t done = 0;
        for (std::size_t l = 0; l < lists().size(); ++l)
            for (const std::string& name : p.entries[l]) {
                const List& list = lists()[l];
                list.file.CLEAR();
                // The field has a fixed width and is padded with spaces, without a closing zero:
                // at a width of 10, "Attic" is followed by five.
                std::memset(list.buffer, ' ', list.width);
                std::memcpy(list.buffer, name.data(), std::min(name.size(), list.width));
                list.file.ADD();
                if (ERRORCODE()) fail(list.file);
                progress.update(++done, total);
            }
        importer.items([&](const Item& item) {
            ITEMFILE.CLEAR();
            HIF.RECORD = item.record;
            HIF.NOTES = item.notes;
            ITEMFILE.ADD();
            if (ERRORCODE()) fail(ITEMFILE);
            progress.update(++done, total);
        });
        // The flag is otherwise seen only before a row, so a signal after the last one is caught
        // here, the last point where everything can be taken back.
        if (interrupted) throw Refused("interrupted; nothing was imported");
    } catch (...) {
        takeBack();
        throw;
    }
    // The lists first: should the items then fail, every item still finds
    // its category, location and owner.
    std::vector<std::string> kept;
    // Each file commits for itself, so a failure midway cannot undo the commits before it. If the
    // locations fail after the categories went in, the items are rolled back and the message names
    // the categories as kept.
    for (std::size_t i = 0; i < begun.size(); ++i) {
        KeyedFile& f = *begun[i];
        f.COMMIT();
        if (ERRORCODE() == 0) {
            for (const List& l : lists())
                if (&l.file == &f) kept.emplace_back(l.name);
            continue;
        }
        const std::string message =
            f.NAME() + ": " + ERROR() +
            (kept.empty() ? "; nothing was imported"
                          : "; no item was imported, but the new entries of the " + joinedNames(kept) +
                                (kept.size() == 1 ? " list were kept" : " lists were kept"));
        for (std::size_t j = i + 1; j < begun.size(); ++j) begun[j]->ROLLBACK();
        throw Refused(message);
    }
}

constexpr std::array<std::pair<std::string_view, DateOrder>, 2> kDateOrders{{
    {"mdy", DateOrder::Mdy},
    {"dmy", DateOrder::Dmy},
}};

// Checks the whole file first, tells every problem with its file and line, and writes only when
// there is none.
class ImportCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("FILE", file_, "The file to import (relative to the current directory; - is standard input)")
            ->required();
        sub.add_option("--format", format_, "csv, json or homebox (default: told from the content)")
            ->check(CLI::IsMember({"csv", "json", "homebox"}));
        sub.add_flag("--create-lookups", options_.createLookups,
                     "Add a category, location or owner that is not in its list, instead of refusing the row");
        sub.add_flag("--keep-numbers", options_.keepNumbers, "Keep the item numbers of the file (its rin column)");
        sub.add_flag("--allow-duplicates", options_.allowDuplicates,
                     "Add a row that is the same as an item already there, instead of skipping it");
        sub.add_flag("--decimal-comma", options_.reading.decimalComma,
                     "Costs are written 1.234,50: the comma is the decimal separator, the point the thousands one");
        sub.add_option("--dates", dates_, "Also read dates written M/D/Y (mdy) or D/M/Y (dmy), with / or .")
            ->check(CLI::IsMember({"mdy", "dmy"}))
            ->option_text("mdy|dmy");
        sub.add_option("--delimiter", delimiter_,
                       "The column delimiter of a CSV: , ; or tab (default: told from the header)")
            ->check(CLI::IsMember({",", ";", "tab"}))
            ->option_text(",|;|tab");
        sub.add_option("--fill", fills_, "A value for the rows that lack one; repeatable")
            ->option_text("COLUMN=VALUE")
            ->check(CLI::Validator(
                [](std::string& arg) {
                    // An empty string means accepted. The options for dates and costs may not be
                    // parsed yet, so only an argument of the wrong shape is refused here; other
                    // faults wait for run(), which parses it again with those options.
                    std::string why;
                    return parseFill(arg, &why) || why.find("COLUMN=VALUE") == std::string::npos ? std::string() : why;
                },
                "COLUMN=VALUE"));
        sub.add_flag("--dry-run", dryRun_, "Check everything and say what would be done; write nothing");
    }

    int run(Context& cx) override {
        for (const auto& [name, order] : kDateOrders)
            if (dates_ == name) options_.reading.dates = order;
        if (!delimiter_.empty()) options_.reading.delimiter = delimiter_ == "tab" ? '\t' : delimiter_[0];
        for (const std::string& arg : fills_) {
            std::string why;
            // After the options above are set, for a fill is read by the same rules as the file's
            // values.
            auto f = parseFill(arg, &why, options_.reading);
            if (!f) throw UsageError("--fill: " + why);
            options_.fills.push_back(*f);
        }
        // Stands before the input, whose constructor may block on a pipe. Locals end in reverse
        // order, so the old actions return only after the store and the input are gone.
        Interrupts interrupts;
        const Input input(cx.path(file_), file_);
        if (const auto no = notText(input.head()))
            throw Refused(file_ + " is " + no->what + ", which import does not read; " + no->instead);
        const Format format = format_.empty() ? sniff(input.head()) : *formatNamed(format_);

        Store store(Store::Need::Existing, cx.dataDir, cx.err);
        // The opener holds input by reference; input is declared first and so outlives the
        // importer.
        Importer importer([&] { return input.open(); }, format, options_);
        const Plan& p = importer.check();
        if (!p.ignored.empty()) {
            std::string names;
            for (const std::string& n : p.ignored) names += (names.empty() ? "" : ", ") + n;
            cx.err << file_ << ": ignored, for there is no place for them: " << names << '\n';
        }
        for (const Problem& pr : p.problems) {
            cx.err << file_ << ':' << pr.line << ": ";
            if (!pr.column.empty()) cx.err << pr.column << ": ";
            cx.err << pr.what << '\n';
        }
        if (!p.problems.empty()) {
            cx.say("nothing was imported: " + std::to_string(p.problems.size()) +
                   (p.problems.size() == 1 ? " problem" : " problems"));
            return kRefused;
        }
        const std::string counts = std::to_string(p.items) + ", skipped " + std::to_string(p.skipped) +
                                   ", lookups added " + std::to_string(p.lookupsAdded());
        // Leaves before the backup, the making of missing files and the writing, so a dry run does
        // none of them.
        if (dryRun_) {
            cx.out << "dry run, nothing written: would import " << counts << '\n';
            return kOk;
        }
        if (p.items == 0 && p.lookupsAdded() == 0) {
            cx.out << "imported " << counts << '\n';
            return kOk;
        }
        // The folder as it was, kept before anything is written: an
        // automatic backup (one that cannot be made is said, and the import
        // goes on).
        if (presence().all())
            if (const auto failed = backup::automaticBackup(versionLine())) cx.say(*failed);
        // Missing files are made only now, when there is something to write, and before write()
        // begins its transactions on them.
        store.createMissing();
        write(p, importer, cx);
        cx.out << "imported " << counts << '\n';
        return kOk;
    }

private:
    std::string file_, format_, dates_, delimiter_;
    std::vector<std::string> fills_;
    ImportOptions options_;
    bool dryRun_ = false;
};

}  // namespace

std::unique_ptr<Command> makeImport() { return std::make_unique<ImportCommand>(); }

}  // namespace dk::cli

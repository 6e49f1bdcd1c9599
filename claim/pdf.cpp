// SPDX-License-Identifier: MIT
// The claim pack's PDF. The same layout runs twice: once without drawing,
// to count the pages (so that every footer can say "page N of M") and the
// totals the cover gives, then drawing into cairo's PDF surface, which
// writes each page out as it is finished. Text is DejaVu Sans, loaded from
// its files through FreeType so that exactly those fonts are embedded.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "attachments/links.h"
#include "base/values.h"
#include "claim/pack.h"
#include "claim/picture.h"
#include "print/fontface.h"

namespace dk::claim {

std::string_view kindName(Kind k) {
    // The names stand in the order of the enumerators of Kind, whose value is the index, so a new
    // kind needs its name at the same place here. The views point at literals and stay good for
    // the whole run.
    static constexpr std::array<std::string_view, 5> kNames{"photo", "receipt", "manual", "warranty", "other"};
    return kNames[std::size_t(k)];
}

std::string money(std::int64_t cents) {
    // The amount is formatted without its sign, and the blanks that pad it on the left are
    // dropped, so that the sign and the dollar sign stand right against the first digit: -5 is
    // formatted as 5 and comes out as "-$0.05".
    std::string n = formatNumber(dk::Picture::parse("@N24.2"), cents < 0 ? -cents : cents);
    n.erase(0, n.find_first_not_of(' '));
    return (cents < 0 ? "-$" : "$") + n;
}

namespace {

// Text as cairo takes it: valid UTF-8 without control characters (a byte
// that is not UTF-8 shows as U+FFFD).
std::string clean(std::string_view s) {
    // Works through the bytes one character at a time. A line break or a NUL becomes a blank, so
    // multi-line notes turn into one text that Doc::wrap can break, and a later c_str() is not cut
    // short.
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The length comes from the lead byte's high bits; 0 marks a byte that cannot start a
        // character. The lead bytes 0xC0 and 0xC1 are refused because they could only spell ASCII
        // in two bytes.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        bool ok = n > 0 && i + n <= s.size() && !(n == 2 && c < 0xC2);
        for (std::size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(s[i + k]) >> 6) == 2;
        // With three bytes, 0xE0 needs a second byte of 0xA0 or more, or the form is longer than
        // the character needs, and 0xED needs one below 0xA0, or it is a UTF-16 surrogate.
        if (ok && n == 3) {
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            ok = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);
        }
        // With four bytes, the same rule against overlong forms applies after 0xF0, and nothing
        // above U+10FFFF passes: 0xF4 may be followed by 0x8F at most, and higher lead bytes are
        // refused.
        if (ok && n == 4) {
            const auto c1 = static_cast<unsigned char>(s[i + 1]);
            ok = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90) && c <= 0xF4;
        }
        // Only the one bad byte is replaced, and reading goes on at the next, so what follows is
        // kept: 0xC3 followed by "(" gives U+FFFD and then "(".
        if (!ok) {
            out += "\uFFFD";
            ++i;
        } else if (n == 1 && (c < 0x20 || c == 0x7F)) {
            out += ' ';
            ++i;
        } else {
            out.append(s, i, n);
            i += n;
        }
    }
    return out;
}

struct ScaledDeleter {
    void operator()(cairo_scaled_font_t* f) const { cairo_scaled_font_destroy(f); }
};
using FacePtr = print::FontFacePtr;
using ScaledPtr = std::unique_ptr<cairo_scaled_font_t, ScaledDeleter>;

// Gives an empty pointer with the reason in error when the face cannot be opened; error is left
// alone on success.
FacePtr loadFace(const std::string& path, std::string& error) {
    print::OpenedFont opened = print::openFontFace(path);
    if (opened.failure == print::OpenedFont::Failure::NoMemory)
        error = "out of memory";
    else if (opened.failure != print::OpenedFont::Failure::None)
        error = "the font " + path + " cannot be used (it comes with fonts-dejavu-core)";
    return std::move(opened.face);
}

struct Style {
    bool bold = false;
    double size = 9.5;
};
constexpr Style kBody{.bold = false, .size = 9.5};
constexpr Style kLabel{.bold = true, .size = 9.5};
constexpr Style kSmall{.bold = false, .size = 7.5};
constexpr Style kSmallBold{.bold = true, .size = 7.5};
constexpr Style kHeading{.bold = true, .size = 14};
constexpr Style kTitle{.bold = true, .size = 24};

class Fonts {
public:
    // Must have succeeded before at() or width() is called. The bold face is not tried once the
    // regular one has failed, so error keeps the first reason.
    bool load(const std::string& dir, std::string& error) {
        regular_ = loadFace(dir + "/DejaVuSans.ttf", error);
        if (regular_) bold_ = loadFace(dir + "/DejaVuSans-Bold.ttf", error);
        return regular_ && bold_;
    }
    // Makes a scaled font the first time a style is asked for and keeps it under its weight and
    // size, as the layout measures text over and over. The pointer belongs to the cache; callers
    // must not destroy it.
    cairo_scaled_font_t* at(Style s) {
        ScaledPtr& p = cache_[{s.bold, s.size}];
        if (!p) {
            cairo_matrix_t size, identity;
            cairo_matrix_init_scale(&size, s.size, s.size);
            cairo_matrix_init_identity(&identity);
            cairo_font_options_t* o = cairo_font_options_create();
            // Without hinting the advances are not rounded to a device's pixels, so text can be
            // measured with no surface at all, as the counting pass does, and takes the same room
            // when it is drawn.
            cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
            cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
            p.reset(cairo_scaled_font_create((s.bold ? bold_ : regular_).get(), &size, &identity, o));
            cairo_font_options_destroy(o);
        }
        return p.get();
    }
    // The width is the advance, which is where the next character would start, and not the extent
    // of the ink.
    double width(Style s, const std::string& text) {
        cairo_text_extents_t e;
        cairo_scaled_font_text_extents(at(s), text.c_str(), &e);
        return e.x_advance;
    }

private:
    FacePtr regular_, bold_;
    std::map<std::pair<bool, double>, ScaledPtr> cache_;
};

// The margins: at least half an inch to every edge for anything drawn.
constexpr double kSide = 54;
// The rule under the header lies 5 points below its baseline, at 51, which leaves 21 points before
// the body starts at 72.
constexpr double kHeaderBaseline = 46, kBodyTop = 72;
// Measured up from the bottom edge: the body ends at 64, the rule above the footer lies at 40 + 12
// = 52, and the footer's baseline is at 40.
constexpr double kFooterFromBottom = 40, kBodyFromBottom = 64;

enum class Align : std::uint8_t { Left, Right };

// The pages of the pack: where the next thing goes, the page it is on, and
// (when drawing) the cairo context.
class Doc {
public:
    // A null cr makes a counting pass: the drawing calls do nothing, while y and the page number
    // move just as they do when drawing. The fonts, the info and the context are borrowed and must
    // outlive the Doc.
    Doc(Fonts& fonts, const PackInfo& info, cairo_t* cr, std::int64_t pages, double width, double height)
        : fonts_(fonts), info_(info), cr_(cr), pages_(pages), width_(width), height_(height) {}

    bool drawing() const { return cr_ != nullptr; }
    cairo_t* cr() const { return cr_; }
    std::int64_t page() const { return page_; }
    double left() const { return kSide; }
    double right() const { return width_ - kSide; }
    double top() const { return kBodyTop; }
    double bottom() const { return height_ - kBodyFromBottom; }
    double y = 0;  // the top of what comes next

    // The page before is finished first, because its footer prints page_, which must not have
    // moved on yet. The first call finds page_ at 0 and has nothing to finish.
    void newPage() {
        finishPage();
        ++page_;
        y = top();
    }
    // A new page unless h more fits on this one.
    bool need(double h) {
        // Before the first page nothing fits, so the first call opens one. The result tells the
        // caller that a page was begun, so that it can repeat a heading there.
        if (page_ > 0 && y + h <= bottom()) return false;
        newPage();
        return true;
    }
    // Header and footer are drawn last, when the page is left, and then the page is handed to
    // cairo. As newPage does this only for the page before, whoever lays out the last page must
    // call it once more at the end.
    void finishPage() {
        if (page_ == 0 || !cr_) return;
        const std::string household = info_.household.empty() ? "Inventory" : clean(info_.household);
        text(left(), kHeaderBaseline, household, kSmallBold, right() - left() - 150);
        if (!info_.policy.empty())
            text(right(), kHeaderBaseline, "Policy " + clean(info_.policy), kSmall, 150, Align::Right);
        rule(kHeaderBaseline + 5);
        const double footer = height_ - kFooterFromBottom;
        rule(footer - 12);
        text(left(), footer, "Claim pack made " + clean(info_.made), kSmall, 250);
        text(right(), footer, "page " + std::to_string(page_) + " of " + std::to_string(pages_), kSmall, 150,
             Align::Right);
        cairo_show_page(cr_);
    }

    double width(Style s, const std::string& t) { return fonts_.width(s, t); }
    // One line of text at the baseline, cut with "..." where it would pass
    // `room` points.
    void text(double x, double baseline, const std::string& t, Style s, double room, Align a = Align::Left) {
        // Nothing is lost by leaving here when counting: text never moves y, so callers advance it
        // themselves and the two passes stay in step.
        if (!cr_) return;
        std::string shown = t;
        if (fonts_.width(s, shown) > room) {
            while (!shown.empty() && fonts_.width(s, shown + "\u2026") > room) {
                shown.pop_back();
                while (!shown.empty() && (static_cast<unsigned char>(shown.back()) >> 6) == 2) shown.pop_back();
            }
            shown += "\u2026";
        }
        cairo_set_scaled_font(cr_, fonts_.at(s));
        // For right-aligned text x is the right edge, so the start is moved back by the width of
        // what is shown after any cut.
        cairo_move_to(cr_, a == Align::Right ? x - fonts_.width(s, shown) : x, baseline);
        cairo_show_text(cr_, shown.c_str());
    }
    // A negative from or to stands for the left or the right margin.
    void rule(double at, double from = -1, double to = -1, double weight = 0.5) {
        if (!cr_) return;
        cairo_save(cr_);
        cairo_set_line_width(cr_, weight);
        cairo_move_to(cr_, from < 0 ? left() : from, at);
        cairo_line_to(cr_, to < 0 ? right() : to, at);
        cairo_stroke(cr_);
        cairo_restore(cr_);
    }
    // The lines a text takes in `room` points: broken at blanks, a word
    // longer than a line broken where it must be.
    std::vector<std::string> wrap(const std::string& t, Style s, double room) {
        // Fills each line greedily. A line is only measured, never drawn, so both passes break a
        // text at the same places. Runs of blanks inside a line are kept, since the empty word
        // between two blanks is joined like any other.
        std::vector<std::string> lines;
        std::string line;
        std::size_t i = 0;
        while (i < t.size()) {
            std::size_t end = t.find(' ', i);
            if (end == std::string::npos) end = t.size();
            std::string word = t.substr(i, end - i);
            i = end + 1;
            const std::string joined = line.empty() ? word : line + " " + word;
            if (fonts_.width(s, joined) <= room) {
                line = joined;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            line.clear();
            // A word too long for a line, a character at a time.
            while (fonts_.width(s, word) > room) {
                // Finds the longest start of the word that fits, in steps of a whole character: n
                // takes in a lead byte and the continuation bytes after it, so that the cut does
                // not fall inside a character.
                std::size_t cut = 0, next = 0;
                while (next < word.size()) {
                    std::size_t n = 1;
                    while (next + n < word.size() && (static_cast<unsigned char>(word[next + n]) >> 6) == 2) ++n;
                    if (fonts_.width(s, word.substr(0, next + n)) > room) break;
                    next += n;
                    cut = next;
                }
                if (cut == 0) cut = std::min<std::size_t>(word.size(), 1);
                lines.push_back(word.substr(0, cut));
                word.erase(0, cut);
            }
            // What is left of a broken word starts the next line, and following words may still
            // join it.
            line = word;
        }
        // An empty text gives one empty line, so a field without a value still takes its row and
        // shows its label.
        if (!line.empty() || lines.empty()) lines.push_back(line);
        return lines;
    }
    // A bookmark to the top of this page; its id, or 0 when not drawing.
    int outline(int parent, const std::string& title) {
        // The 0 given when counting may be passed on as a parent, because the calls below it
        // return here as well. When drawing, the page must have been opened first, as the link is
        // made from the current page number.
        if (!cr_) return 0;
        const std::string link = "page=" + std::to_string(page_) + " pos=[0 0]";
        return cairo_pdf_surface_add_outline(cairo_get_target(cr_), parent, clean(title).c_str(), link.c_str(),
                                             cairo_pdf_outline_flags_t(0));
    }

private:
    Fonts& fonts_;
    const PackInfo& info_;
    cairo_t* cr_;
    std::int64_t pages_;
    double width_, height_;
    std::int64_t page_ = 0;
};

constexpr double kLine = 12;      // a line of body text
constexpr double kSmallLine = 9;  // a line of the schedule and the attachment list

// ---- The cover ----------------------------------------------------------

void cover(Doc& d, const PackInfo& info, const Totals& t, std::int64_t firstSection) {
    // The cover keeps a y of its own and never asks for room, so it takes exactly one page
    // whatever the texts and numbers are. That lets the counting pass lay it out with totals still
    // at zero, and lets the contents row say that the schedule starts on page 2.
    d.newPage();
    d.outline(CAIRO_PDF_OUTLINE_ROOT, "Cover");
    double y = d.top() + 60;
    d.text(d.left(), y, "Inventory claim pack", kTitle, d.right() - d.left());
    y += 40;
    const double value = d.left() + 150, room = d.right() - value;
    // Prints the label beside the first line only and moves y down by 14 points for each line of
    // the value, so a long value pushes the rows after it down.
    auto row = [&](const std::string& label, const std::string& v) {
        bool first = true;
        for (const std::string& line : d.wrap(clean(v), kBody, room)) {
            if (first) d.text(d.left(), y, label, kLabel, 140);
            first = false;
            d.text(value, y, line, kBody, room);
            y += kLine + 2;
        }
    };
    row("Household", info.household.empty() ? "(not given)" : info.household);
    row("Policy", info.policy.empty() ? "(not given)" : info.policy);
    row("Made", info.made);
    row("Items chosen", info.selection);
    y += 8;
    row("Items", std::to_string(t.items) + " in " + std::to_string(t.rooms) + (t.rooms == 1 ? " room" : " rooms"));
    row("Total value", money(t.cents));
    row("Photos", std::to_string(t.photos));
    row("Receipts", std::to_string(t.receipts));
    row("Other documents", std::to_string(t.documents));
    y += 8;
    row("Contents",
        "the schedule of the items by room from page 2; a section for each item, with its photos, "
        "receipts and documents, from page " +
            std::to_string(firstSection) + "; " + std::to_string(t.pages) + " pages in all");
}

// ---- The schedule ---------------------------------------------------------

struct ScheduleColumn {
    std::string_view heading;
    // The shares add up to 1, so the last column ends at the right margin. The order of the
    // columns is also that of the cells in Schedule::item, and the totals find the Cost column by
    // its index, 6.
    double share;  // of the width
    bool right = false;
};
// clang-format off
constexpr std::array<ScheduleColumn, 8> kSchedule{{
    {.heading = "Item",          .share = 0.20},
    {.heading = "Category",      .share = 0.14},
    {.heading = "Model",         .share = 0.13},
    {.heading = "Serial number", .share = 0.14},
    {.heading = "Owner",         .share = 0.13},
    {.heading = "Purchased",     .share = 0.10},
    {.heading = "Cost",          .share = 0.11, .right = true},
    {.heading = "Att.",          .share = 0.05, .right = true},
}};
// clang-format on

class Schedule {
public:
    // x_[i] and x_[i + 1] are the edges of column i. On a page 612 points wide the body has 612 -
    // 108 = 504 points, so the Item column is 0.20 * 504 = 100.8 points wide.
    Schedule(Doc& d, Totals& t, bool counting) : d_(d), t_(t), counting_(counting) {
        x_[0] = d.left();
        for (std::size_t i = 0; i < kSchedule.size(); ++i)
            x_[i + 1] = x_[i] + kSchedule[i].share * (d.right() - d.left());
    }

    void begin() {
        d_.newPage();
        schedule_ = d_.outline(CAIRO_PDF_OUTLINE_ROOT, "Schedule of items by room");
        d_.text(d_.left(), d_.y + 14, "Schedule of items by room", kHeading, d_.right() - d_.left());
        d_.y += 26;
    }

    void item(const Item& it) {
        // A change of location starts a room, so items must come grouped: a location that returns
        // later would be counted and headed as another room. open_ is what tells the very first
        // item from one whose location is empty, like room_ at the start.
        if (!open_ || it.location != room_) {
            // The subtotal reads room_ and the room's sums, so it has to be printed before they
            // are replaced below.
            if (open_) subtotal();
            room_ = it.location;
            open_ = true;
            roomCents_ = roomItems_ = 0;
            if (counting_) ++t_.rooms;
            // Keeps a heading from standing alone at the foot of a page: of the 63 points asked
            // for, the gap and the heading take 6 + 28 = 34, and the 29 left hold a row of two
            // lines, which needs 21. The bookmark comes after this call so that it names the page
            // the heading is really on.
            d_.need(kLine * 3 + kSmallLine * 3);
            d_.y += 6;
            d_.outline(schedule_, room_.empty() ? "(no location)" : room_);
            roomHeading(false);
        }
        const std::array<std::string, 8> cells{
            clean(it.name),  clean(it.category),  clean(it.model), clean(it.serial),
            clean(it.owner), clean(it.purchased), money(it.cents), std::to_string(it.evidence.size())};
        std::array<std::vector<std::string>, 8> lines;
        std::size_t tall = 1;
        // Every cell is wrapped before anything is drawn, since the tallest one sets the height of
        // the row, and the row must be known to fit as a whole.
        for (std::size_t i = 0; i < cells.size(); ++i) {
            lines[i] = d_.wrap(cells[i], kSmall, x_[i + 1] - x_[i] - 4);
            tall = std::max(tall, lines[i].size());
        }
        // A row whose tallest cell has two lines takes 2 * 9 + 3 = 21 points. A row is not split:
        // if it does not fit, it moves to a new page under a repeated heading.
        const double h = double(tall) * kSmallLine + 3;
        if (d_.need(h)) roomHeading(true);
        for (std::size_t i = 0; i < cells.size(); ++i)
            for (std::size_t l = 0; l < lines[i].size(); ++l) {
                const double base = d_.y + 7 + double(l) * kSmallLine;
                if (kSchedule[i].right)
                    d_.text(x_[i + 1] - 2, base, lines[i][l], kSmall, x_[i + 1] - x_[i] - 4, Align::Right);
                else
                    d_.text(x_[i] + 1, base, lines[i][l], kSmall, x_[i + 1] - x_[i] - 4);
            }
        d_.y += h;
        // The room's and the grand sums are kept in both passes, because both print them. The
        // shared Totals grow only when counting; the cover of the drawing pass is given those
        // figures ready made.
        roomCents_ += it.cents;
        ++roomItems_;
        grandCents_ += it.cents;
        ++grandItems_;
        if (counting_) {
            ++t_.items;
            t_.cents += it.cents;
        }
    }

    void end() {
        // With no items no room was ever opened, so there is no subtotal, and the schedule is just
        // its title and a total of 0 items.
        if (open_) subtotal();
        d_.need(kLine * 2);
        d_.y += 6;
        d_.rule(d_.y, -1, -1, 1);
        d_.text(d_.left(), d_.y + 12, "Total: " + count(grandItems_), kLabel, x_[6] - d_.left());
        d_.text(d_.right(), d_.y + 12, money(grandCents_), kLabel, d_.right() - x_[6], Align::Right);
        d_.y += kLine * 2;
    }

private:
    static std::string count(std::int64_t n) { return std::to_string(n) + (n == 1 ? " item" : " items"); }
    std::string roomName() const { return room_.empty() ? "(no location)" : clean(room_); }

    // Moves y down by 16 + 10 + 2 = 28 points, the figure that the room asked for in item() has to
    // cover.
    void roomHeading(bool continued) {
        d_.text(d_.left(), d_.y + 11, roomName() + (continued ? " (continued)" : ""), kLabel, d_.right() - d_.left());
        d_.y += 16;
        for (std::size_t i = 0; i < kSchedule.size(); ++i) {
            const std::string h(kSchedule[i].heading);
            if (kSchedule[i].right)
                d_.text(x_[i + 1] - 2, d_.y + 7, h, kSmallBold, x_[i + 1] - x_[i] - 4, Align::Right);
            else
                d_.text(x_[i] + 1, d_.y + 7, h, kSmallBold, x_[i + 1] - x_[i] - 4);
        }
        d_.y += kSmallLine + 1;
        d_.rule(d_.y);
        d_.y += 2;
    }

    void subtotal() {
        // A subtotal pushed to a new page gets the room's heading again, so that it does not stand
        // there without its columns.
        if (d_.need(kSmallLine + 4)) roomHeading(true);
        d_.rule(d_.y);
        d_.text(d_.left(), d_.y + 9, "Subtotal " + roomName() + ": " + count(roomItems_), kSmallBold,
                x_[6] - d_.left());
        d_.text(x_[7] - 2, d_.y + 9, money(roomCents_), kSmallBold, x_[7] - x_[5], Align::Right);
        d_.y += kSmallLine + 6;
    }

    Doc& d_;
    Totals& t_;
    bool counting_;
    std::array<double, kSchedule.size() + 1> x_{};
    int schedule_ = 0;
    bool open_ = false;
    std::string room_;
    std::int64_t roomCents_ = 0, roomItems_ = 0, grandCents_ = 0, grandItems_ = 0;
};

// ---- The item sections ------------------------------------------------------

std::string label(const Evidence& e) {
    // Makes "Receipt 2: Till slip" from kind, number and caption. Raising the first letter by
    // arithmetic relies on the names in kindName starting with a small ASCII letter.
    std::string k(kindName(e.kind));
    k[0] = char(k[0] - 'a' + 'A');
    return k + " " + std::to_string(e.seq) + (e.caption.empty() ? "" : ": " + clean(e.caption));
}

// One attachment as the section knows it: what the probe found, and
// (when drawing) what its SHA-256 says.
struct Found {
    // Points into the item being handed over, so a Found must not be kept beyond the call to
    // Sections::item.
    const Evidence* e;
    Probe probe;
    std::string problem;  // the probe's, or a changed SHA-256
    // Where it goes is what the probe found, in both passes alike.
    bool picture() const { return probe.problem.empty() && attach::isPicture(probe.form); }
    // Like picture(), looks at probe.problem and not at problem: a changed SHA-256 is known only
    // when drawing, and if it removed pages the two passes would no longer agree on their number.
    bool pdf() const { return probe.problem.empty() && probe.form == Form::Pdf; }
};

class Sections {
public:
    Sections(Doc& d, const PackInfo& info, Totals& t, bool counting) : d_(d), info_(info), t_(t), counting_(counting) {}

    // Stays 0 until an item is laid out, which cannot be mistaken for a page, as pages are
    // numbered from 1.
    std::int64_t first = 0;  // the page of the first section

    // Lays out one item on pages of its own: its fields, the list of attachments, the pictures,
    // then the pages of its PDFs. The attachments are all probed first, because the list already
    // says where each one is shown.
    void item(const Item& it) {
        std::vector<Found> found;
        for (const Evidence& e : it.evidence) {
            Found f{.e = &e, .probe = probe(e, info_)};
            f.problem = f.probe.problem;
            // The SHA-256 changes what the list says, not the pages: it is
            // read only when drawing.
            if (f.problem.empty() && d_.drawing() && !e.sha256.empty() && info_.sha256) {
                const std::optional<std::string> h = info_.sha256(e.path);
                if (!h)
                    f.problem = "the file cannot be read";
                else if (*h != e.sha256)
                    f.problem = "the file has changed since it was attached (its SHA-256 is not the one recorded)";
            }
            if (counting_) ++(e.kind == Kind::Photo ? t_.photos : e.kind == Kind::Receipt ? t_.receipts : t_.documents);
            // Problems are gathered in the drawing pass, which is the one that reads the SHA-256
            // and tries to decode the files.
            if (!f.problem.empty() && d_.drawing()) problem(it, e, f.problem);
            found.push_back(std::move(f));
        }

        d_.newPage();
        if (first == 0) first = d_.page();
        // Items of one room share a bookmark, made at the room's first item; each item's own
        // bookmark is hung below it.
        if (!open_ || it.location != room_) {
            room_ = it.location;
            open_ = true;
            roomId_ = d_.outline(CAIRO_PDF_OUTLINE_ROOT, room_.empty() ? "(no location)" : room_);
        }
        d_.outline(roomId_, it.name + " (item " + std::to_string(it.rin) + ")");
        fields(it);
        list(found);
        pictures(it, found);
        documents(it, found);
    }

private:
    void problem(const Item& it, const Evidence& e, const std::string& why) {
        t_.problems.push_back("item " + std::to_string(it.rin) + ", attachment " + std::to_string(e.seq) + " (" +
                              e.name + "): " + why);
    }

    void fields(const Item& it) {
        const double room = d_.right() - d_.left();
        d_.text(d_.left(), d_.y + 14, clean(it.name), kHeading, room);
        d_.y += 22;
        d_.text(
            d_.left(), d_.y + 9,
            "Item " + std::to_string(it.rin) + " in " + (it.location.empty() ? "(no location)" : clean(it.location)),
            kBody, room);
        d_.y += 20;
        const double value = d_.left() + 110;
        const std::pair<const char*, std::string> rows[] = {
            {"Item number", std::to_string(it.rin)},
            {"Name", it.name},
            {"Model", it.model},
            {"Colour", it.colour},
            {"Serial number", it.serial},
            {"Category", it.category},
            {"Location", it.location},
            {"Owner", it.owner},
            {"Purchase date", it.purchased},
            {"Cost", money(it.cents)},
            {"Notes", it.notes},
        };
        for (const auto& [name, v] : rows) {
            // The room is asked for line by line, so long notes can run on over several pages; the
            // label stands only beside the first line.
            const std::vector<std::string> lines = d_.wrap(clean(v), kBody, d_.right() - value);
            for (std::size_t l = 0; l < lines.size(); ++l) {
                d_.need(kLine);
                if (l == 0) d_.text(d_.left(), d_.y + 9, name, kLabel, 105);
                d_.text(value, d_.y + 9, lines[l], kBody, d_.right() - value);
                d_.y += kLine + 2;
            }
        }
        d_.y += 8;
    }

    // Every attachment: what it is; its file and where it is shown; whether
    // the file is as it was, when that is told (the line is there in both
    // passes, for the SHA-256 is only read when drawing); its whole SHA-256,
    // on a second line when one is too narrow, so that it can be matched.
    void list(const std::vector<Found>& found) {
        d_.need(kLine * 2);
        d_.text(d_.left(), d_.y + 10,
                found.empty() ? "No photos, receipts or documents are attached."
                              : "Attachments (" + std::to_string(found.size()) + ")",
                kLabel, d_.right() - d_.left());
        d_.y += kLine + 6;
        const double room = d_.right() - d_.left() - 12;
        for (const Found& f : found) {
            // Decided from what both passes know, the probe's problem or a SHA-256 that can be
            // checked, and not from f.problem, so that the entry has the same height in both.
            const bool told = !f.probe.problem.empty() || (!f.e->sha256.empty() && info_.sha256);
            const std::vector<std::string> hash =
                d_.wrap(f.e->sha256.empty() ? "SHA-256 not recorded" : "SHA-256 " + f.e->sha256, kSmall, room);
            // The two fixed lines are the label and the file. With a told line and a SHA-256 that
            // fits on one line there are 4, and the entry takes 4 * 9 + 4 = 40 points and is kept
            // on one page.
            const std::size_t lines = 2 + (told ? 1 : 0) + hash.size();
            d_.need(kSmallLine * double(lines) + 4);
            const double x = d_.left() + 12;
            double base = d_.y + 8;
            d_.text(d_.left(), base, std::to_string(f.e->seq) + ".", kSmallBold, 12);
            d_.text(x, base, label(*f.e), kSmallBold, room);
            base += kSmallLine;
            // A file whose SHA-256 has changed but that can still be probed is marked as damaged
            // and is shown all the same, so this too goes by the probe alone.
            const std::string shows = !f.probe.problem.empty() ? ""
                                      : f.picture()            ? "; shown below"
                                      : f.pdf()                ? "; its pages follow"
                                                               : "; not drawn: named by its SHA-256";
            d_.text(x, base, clean(f.e->name) + ", " + attach::sizeText(f.e->size) + shows, kSmall, room);
            base += kSmallLine;
            if (told) {
                d_.text(x, base,
                        f.problem.empty() ? "the file is as it was attached: its SHA-256 is the one recorded"
                                          : "MISSING OR DAMAGED: " + f.problem,
                        kSmall, room);
                base += kSmallLine;
            }
            for (const std::string& line : hash) {
                d_.text(x, base, line, kSmall, room);
                base += kSmallLine;
            }
            d_.y += kSmallLine * double(lines) + 4;
        }
    }

    // Draws one picture in its box with its caption under it; a picture
    // that cannot be decoded is named in its place.
    void picture(const Item& it, const Found& f, double x, double y, double w, double h) {
        // The foot of the box is kept for two lines, the label and the file name: 2 * 9 + 4 = 22
        // points.
        const double captionRoom = kSmallLine * 2 + 4;
        if (d_.drawing()) {
            // Limits the pixels asked for to what the box can use, with 72 points to the inch: a
            // longest side of 504 points gives 504 * 150 / 72 = 1050.
            const int longest = int(std::max(w, h) * 150 / 72);  // 150 dots to the inch
            Picture p = loadPicture(f.e->path, f.probe, longest);
            if (p.surface) {
                // The caption below is placed from y + h - captionRoom. Adding this difference
                // makes it follow the height drawPicture gives back instead of the foot of the
                // box: for 300 in a space of 400, y goes up by 100 and the label's baseline lies
                // 310 below the old top.
                y += drawPicture(d_.cr(), p, x, y, w, h - captionRoom) - (h - captionRoom);
            } else {
                // A file can pass the probe and still fail to decode. It is then added to the
                // problems here, and an empty frame with the reason keeps its place, so the pages
                // do not change.
                problem(it, *f.e, p.problem);
                d_.text(x + 4, y + 14, "MISSING OR DAMAGED: " + p.problem, kSmall, w - 8);
                cairo_rectangle(d_.cr(), x, y, w, h - captionRoom);
                cairo_set_line_width(d_.cr(), 0.5);
                cairo_stroke(d_.cr());
            }
        }
        d_.text(x, y + h - captionRoom + 10, label(*f.e), kSmallBold, w);
        d_.text(x, y + h - captionRoom + 10 + kSmallLine, clean(f.e->name), kSmall, w);
    }

    // The photos, one large or four to a page; then each other picture
    // (a receipt, a warranty) on a page of its own.
    void pictures(const Item& it, const std::vector<Found>& found) {
        std::vector<const Found*> photos, others;
        for (const Found& f : found)
            if (f.picture()) (f.e->kind == Kind::Photo ? photos : others).push_back(&f);
        // Five photos make a page of four and then a page with the fifth alone, which gets the
        // whole body.
        for (std::size_t i = 0; i < photos.size(); i += 4) {
            const std::size_t n = std::min<std::size_t>(4, photos.size() - i);
            pageTitle("Photos of " + clean(it.name) + " (item " + std::to_string(it.rin) + ")");
            const double w = d_.right() - d_.left(), h = d_.bottom() - d_.y;
            if (n == 1) {
                picture(it, *photos[i], d_.left(), d_.y, w, h);
                continue;
            }
            // Two or three photos keep the quarter size and leave the other cells empty. With 504
            // points of width a cell is (504 - 12) / 2 = 246 wide; k % 2 picks the column and k /
            // 2 the row.
            const double gap = 12, cw = (w - gap) / 2, ch = (h - gap) / 2;
            for (std::size_t k = 0; k < n; ++k)
                picture(it, *photos[i + k], d_.left() + double(k % 2) * (cw + gap), d_.y + double(k / 2) * (ch + gap),
                        cw, ch);
        }
        for (const Found* f : others) {
            pageTitle(label(*f->e) + " of " + clean(it.name) + " (item " + std::to_string(it.rin) + ")");
            picture(it, *f, d_.left(), d_.y, d_.right() - d_.left(), d_.bottom() - d_.y);
        }
    }

    // Each PDF's pages, one to a page, as the document draws them.
    void documents(const Item& it, const std::vector<Found>& found) {
        for (const Found& f : found) {
            if (!f.pdf()) continue;
            bool named = false;
            // The number of pages is the probe's, and a page that cannot be drawn keeps its titled
            // page with the reason on it, so the count made beforehand still holds.
            for (int p = 0; p < f.probe.pages; ++p) {
                pageTitle(label(*f.e) + " of " + clean(it.name) + " (item " + std::to_string(it.rin) + "), " +
                          clean(f.e->name) + ", page " + std::to_string(p + 1) + " of " +
                          std::to_string(f.probe.pages));
                if (!d_.drawing()) continue;
                std::string why;
                if (!drawPdfPage(d_.cr(), f.e->path, p, d_.left(), d_.y, d_.right() - d_.left(), d_.bottom() - d_.y,
                                 why)) {
                    // The document is added to the problems once, with its first failure, even if
                    // more of its pages fail.
                    if (!named) problem(it, *f.e, why);
                    named = true;
                    d_.text(d_.left(), d_.y + 12, "MISSING OR DAMAGED: " + why, kSmall, d_.right() - d_.left());
                }
            }
        }
    }

    void pageTitle(const std::string& title) {
        // Starts a new page without asking whether there is room, so what follows has the whole
        // body below the title to itself.
        d_.newPage();
        d_.text(d_.left(), d_.y + 10, title, kLabel, d_.right() - d_.left());
        d_.y += kLine + 8;
    }

    Doc& d_;
    const PackInfo& info_;
    Totals& t_;
    bool counting_;
    bool open_ = false;
    std::string room_;
    int roomId_ = 0;
};

struct Sink {
    const print::Put* put;
    bool failed = false;
    int error = 0;  // errno of the put that failed
};
cairo_status_t toPut(void* closure, const unsigned char* data, unsigned int length) {
    auto* sink = static_cast<Sink*>(closure);
    // Cairo is a C library and an exception must not pass through it, so running out of memory in
    // the put is turned into a failure with ENOMEM. Once failed is set the put is not called
    // again.
    try {
        if (!sink->failed && (*sink->put)(std::string_view(reinterpret_cast<const char*>(data), length)))
            return CAIRO_STATUS_SUCCESS;
        sink->error = errno;
    } catch (const std::bad_alloc&) {
        sink->error = ENOMEM;
    }
    sink->failed = true;
    return CAIRO_STATUS_WRITE_ERROR;
}

struct SurfaceCloser {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextCloser {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

}  // namespace

bool writePdf(const Items& items, const PackInfo& info, const print::Put& put, Totals& totals, std::string& error) {
    // Both passes use the same fonts, and with them the same measurements, which their page breaks
    // depend on.
    Fonts fonts;
    if (!fonts.load(info.fontDir, error)) return false;
    const print::PaperDef& paper = print::paperDef(info.paper ? *info.paper : print::systemPaper());

    // The pages counted, and the page the sections start on.
    totals = Totals{};
    Totals counted;
    std::int64_t firstSection = 0;
    {
        // The counting pass. Its cover is given 0 as the page of the sections, which is harmless,
        // as the cover takes one page in any case.
        Doc d(fonts, info, nullptr, 0, paper.width, paper.height);
        cover(d, info, counted, 0);
        Schedule schedule(d, counted, true);
        schedule.begin();
        items([&](const Item& it) { schedule.item(it); });
        schedule.end();
        Sections sections(d, info, counted, true);
        items([&](const Item& it) { sections.item(it); });
        d.finishPage();
        counted.pages = d.page();
        // Without items there is no section, and the cover then names the last page counted.
        firstSection = sections.first ? sections.first : counted.pages;
    }

    // Declared before the surface so that it is destroyed after it: on an early return, destroying
    // the surface still finishes the PDF and can call toPut with this sink.
    Sink sink{.put = &put};
    std::unique_ptr<cairo_surface_t, SurfaceCloser> surface(
        cairo_pdf_surface_create_for_stream(toPut, &sink, paper.width, paper.height));
    auto meta = [&](cairo_pdf_metadata_t m, const std::string& v) {
        cairo_pdf_surface_set_metadata(surface.get(), m, clean(v).c_str());
    };
    const std::string household = info.household.empty() ? "the household" : info.household;
    meta(CAIRO_PDF_METADATA_TITLE, "Inventory claim pack: " + household);
    meta(CAIRO_PDF_METADATA_AUTHOR, info.household);
    meta(CAIRO_PDF_METADATA_SUBJECT, std::to_string(counted.items) + " items worth " + money(counted.cents) +
                                         (info.policy.empty() ? "" : " for policy " + info.policy) + "; " +
                                         info.selection);
    meta(CAIRO_PDF_METADATA_CREATOR, "DOMUSTAK");
    {
        std::unique_ptr<cairo_t, ContextCloser> cr(cairo_create(surface.get()));
        cairo_set_source_rgb(cr.get(), 0, 0, 0);
        Doc d(fonts, info, cr.get(), counted.pages, paper.width, paper.height);
        // The figures come from the counting pass; only the problems are taken from the drawing
        // pass, at its end.
        totals = counted;
        totals.problems.clear();
        Totals drawn = counted;
        drawn.problems.clear();
        cover(d, info, counted, firstSection);
        Schedule schedule(d, drawn, false);
        schedule.begin();
        items([&](const Item& it) {
            // Each has no way to stop the caller's loop, so after a failed put the remaining items
            // are still handed over but are passed by without any work.
            if (!sink.failed) schedule.item(it);
        });
        schedule.end();
        Sections sections(d, info, drawn, false);
        items([&](const Item& it) {
            if (!sink.failed) sections.item(it);
        });
        d.finishPage();
        totals.problems = std::move(drawn.problems);
        // The footers and the cover already carry the counted number, so 13 pages drawn after 12
        // were counted would end in "page 13 of 12". Parts of the PDF may have been put by now, so
        // on false the caller must not keep what it received.
        if (!sink.failed && d.page() != counted.pages) {
            error = "the items changed while the pack was made (" + std::to_string(d.page()) + " pages, not " +
                    std::to_string(counted.pages) + "); make it again";
            return false;
        }
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS && !sink.failed) {
            error = std::string("cairo: ") + cairo_status_to_string(cairo_status(cr.get()));
            return false;
        }
    }
    // Finishing writes the end of the PDF through toPut, so a put can still fail here, and the
    // checks below have to come after it.
    cairo_surface_finish(surface.get());
    // Looked at before cairo's own status, because a failed put also leaves the surface in an
    // error, and its message would hide the system's reason. EIO stands in when the put left no
    // errno.
    if (sink.failed) {
        error = std::string("the PDF could not be written: ") + std::strerror(sink.error ? sink.error : EIO);
        // Set after the message is built, since building it could change errno, which the caller
        // may read.
        errno = sink.error ? sink.error : EIO;
        return false;
    }
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cairo: ") + cairo_status_to_string(cairo_surface_status(surface.get()));
        return false;
    }
    return true;
}

}  // namespace dk::claim

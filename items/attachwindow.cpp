// SPDX-License-Identifier: MIT
// ATTACHMENTS, the window of the files kept with an item, drawn over the
// item form in the form's colours: a list under a point bar (kind,
// caption, size, date), the key line at its foot, and the two small
// windows it opens: the file to add, and the details of a file that is
// not a picture. Pictures and PDF pages are drawn over the whole display
// by the run time and taken away again by a full repaint of its cells.
#include "items/attachwindow.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "attachments/links.h"
#include "attachments/media.h"
#include "attachments/store.h"
#include "base/cp437.h"
#include "base/fileerrors.h"
#include "base/values.h"
#include "data/files.h"
#include "frame/directory.h"
#include "frame/globals.h"
#include "items/window.h"
#include "photo/photo.h"
#include "ui/screen.h"

namespace dk {

namespace {

// y the frame and the bars, r the title strip and warnings, w the message
// line, g the panel, s the shadow, z its corners.
const Legend kInks = {
    {'y', 0x1E}, {'r', 0x74}, {'w', 0x1F}, {'g', 0x71}, {'s', 0x08, Paint::Recolor}, {'z', 0x00},
};

// The box in columns 3-77 and as many rows as the form's, exactly over it,
// its shadow in the row below and column 78 as the form's; the small
// windows it opens stand on its foot, over its key line, so that they too
// keep its borders.
constexpr int kLeft = 3, kWidth = 76, kBoxRows = 19;
constexpr int footOf(int top) { return top + kBoxRows - 1; }
constexpr std::string_view kBoxInks = "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyys";
constexpr std::string_view kTopInks = "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyz";
constexpr std::string_view kPanelInks = "ygggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggggys";
constexpr std::string_view kShadowInks = "zsssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssssss";

// ---- The list ----------------------------------------------------------------------

constexpr int kListRows = 5, kPageRows = 11;  // the list's first row below the top; its rows
// Fields: 1 and 2 placeholders, 3 the bar, 4 the placeholder a declined
// confirm backs out to, 5 the confirm's pause, 6 the pause of an empty list.
constexpr int kBar = 3, kDeclined = 4, kConfirm = 5, kEmpty = 6;
constexpr std::uint8_t kPanel = 0x71, kBarColor = 0x1F;
// The bar one cell in from both sides of the list, as in the pick lists.
constexpr int kBarCol = kLeft + 2, kBarWidth = kWidth - 5;

ScreenDef listScreen(int& index, int top) {
    const Origin at{top, kLeft};
    const int listRow = top + kListRows;
    Rows inks{kTopInks, "yyyyyyyyyyyyyyyyyyyyyyyyyyyrrrrrrrrrrrrrrrrrrrrryyyyyyyyyyyyyyyyyyyyyyyyyyys",
              "yyyyyyyyyyyyyyyyyyyyyyywwwwwwwwwwwwwwwwwwwwwwwwwwwwwwyyyyyyyyyyyyyyyyyyyyyys", kBoxInks, kBoxInks};
    inks.insert(inks.end(), kPageRows, kPanelInks);
    inks.insert(inks.end(), 3, kBoxInks);
    inks.push_back(kShadowInks);
    Rows text{"┌─────────────────────────────────────────────────────────────────────────┐",
              "│  F-1 = HELP                    ATTACHMENTS                   ESC = EXIT │",
              "│  RIN #######         ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~                     │",
              "├─────────────────────────────────────────────────────────────────────────┤",
              "│  Kind      Caption                                       Size   Added   │"};
    text.insert(text.end(), kPageRows, "│                                                                         │");
    text.insert(text.end(), {"├────────────────────────┬───────────────────────┬────────────────────────┤",
                             "│   INS = ADD file       │  ENTER = SHOW file    │  DEL = REMOVE file     │",
                             "└────────────────────────┴───────────────────────┴────────────────────────┘", ""});
    const int foot = at.row(footOf(top) - 1), hidden = at.col(76);
    return ScreenDef(kBoxRows + 1, kWidth, top, kLeft, 0x71)
        .window()
        .picture(1, 1, text, inks, kInks, "#~")
        .display(at.row(top + 2), at.col(10), "@N7", "RIN")
        .string(at.row(top + 2), at.col(26), 30, "MESSAGE", 0x1F)
        .placeholder(foot, hidden)
        .placeholder(foot, hidden)
        .repeat(kPageRows, 1, 1, 0, index)
        .pointBar(at.row(listRow), at.col(kBarCol), 1, kBarWidth, kPanel, kBarColor)
        .escape(CURRENT - 1)
        .string(at.row(listRow), at.col(6), 70, "ROW", 0x71)
        .endRepeat()
        .placeholder(foot, hidden)
        .pause(foot, hidden)
        .escape(kDeclined)
        .pause(foot, hidden)
        .escape(2);
}

std::string padded(std::string_view text, std::size_t width) {
    std::string s(text.substr(0, width));
    s.resize(width, ' ');
    return s;
}

std::string right(const std::string& text, std::size_t width) {
    return std::string(text.size() < width ? width - text.size() : 0, ' ') + text;
}

// One list row: kind, caption (the file's name when it has none), size
// (right-aligned in 10 columns, as the claim's pages write it) and the
// date it was added.
std::string rowText(const attach::Link& l) {
    static const Picture date = Picture::parse("@D1");
    const std::string caption = CLIP(l.caption).empty() ? l.name : l.caption;
    return padded(attach::kindName(l.kind), 8) + "  " + padded(caption, 38) + "  " +
           right(attach::sizeText(l.size), 10) + "  " + formatDate(date, l.added);
}

// ---- Adding a file ------------------------------------------------------------------------

std::string fromHome(const std::string& path) {
    const char* home = std::getenv("HOME");
    if (home && *home && path.starts_with("~/")) return std::string(home) + path.substr(1);
    return path;
}

ScreenDef addScreen(std::string& path, std::string& caption, int foot) {
    const int top = foot - 6;
    const Origin at{top, kLeft};
    return ScreenDef(8, kWidth, top, kLeft, 0x71)
        .window()
        .picture(1, 1,
                 {"┌─────────────────────────────── ADD A FILE ──────────────────────────────┐",
                  "│  File     ____________________________________________________________  │",
                  "│  Caption  ____________________________________________________________  │",
                  "│  ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~ │",
                  "├────────────────────────┬───────────────────────┬────────────────────────┤",
                  "│   TAB = complete name  │  ENTER = next field   │  F-10 = ADD file       │",
                  "└────────────────────────┴───────────────────────┴────────────────────────┘", ""},
                 {kTopInks, kPanelInks, kPanelInks, kPanelInks, kBoxInks, kBoxInks, kBoxInks, kShadowInks}, kInks, "_~")
        .string(at.row(top + 3), at.col(6), 70, "MESSAGE", 0x74)
        .placeholder(at.row(foot), at.col(76))
        .entry(at.row(top + 1), at.col(15), "@S60", Var(path, 255), opt::cursorAtEnd, 0x70, 0x0F)
        .entry(at.row(top + 2), at.col(15), "@S60", Var(caption, 60), opt::upper | opt::leftJustify | opt::cursorAtEnd,
               0x70, 0x0F)
        .placeholder(at.row(foot), at.col(76));
}

// The file to add, asked for; the link made, or nothing when the user
// went back.
std::optional<attach::Link> addFile(std::int32_t rin, int foot) {
    std::string path(255, ' '), caption(60, ' ');
    Screen scr(addScreen(path, caption, foot));
    constexpr int kPath = 2, kAdd = 4;
    auto warn = [&scr](std::string_view text) {
        scr["MESSAGE"] = padded(text, 70);
        rt().beep();
        scr.SELECT(kPath);
    };
    for (;;) {
        ALERT();
        ALERT(key::CtrlEsc);
        ALERT(key::F10);
        ALERT(key::Tab);
        scr.ACCEPT();
        const KeyCode k = KEYCODE();
        if (k == key::CtrlEsc) return std::nullopt;
        if (k == key::F10 && scr.FIELD() != kAdd) {
            scr.completeAll();
            continue;
        }
        const std::string name = cp437::toUtf8(CLIP(path));
        switch (scr.FIELD()) {
        case 1:
            if (k == key::Esc) return std::nullopt;
            break;
        case kPath:
            if (k == key::Tab) {
                const Completion c = completePath(name);
                path = padded(cp437::fromUtf8(c.text), 255);
                scr.DISPLAY(kPath);
                if (c.matches.size() != 1) rt().beep();
                scr.SELECT(kPath);
            } else if (name.empty()) {
                warn("Type the name of the file to add");
            } else if (const std::string no = attach::refusal(fromHome(name)); !no.empty()) {
                warn(cp437::fromUtf8(name + ": " + no));
            } else {
                scr["MESSAGE"] = padded("", 70);
            }
            break;
        case kAdd:
            try {
                const std::vector<attach::Link> added =
                    attach::attachFiles(rin, {{.path = fromHome(name), .caption = CLIP(caption)}}, TODAY());
                clearError();
                if (!added.empty()) return added.front();
                return std::nullopt;
            } catch (const attach::StoreError& e) {
                clearError();
                warn(cp437::fromUtf8(e.what()));
            }
            break;
        default:
            if (k == key::Tab) scr.SELECT(scr.FIELD());  // completes file names only
            break;
        }
    }
}

// ---- Showing a file -------------------------------------------------------------------------

ScreenDef detailsScreen(int foot) {
    const int top = foot - 10;
    const Origin at{top, kLeft};
    Rows inks{kTopInks};
    inks.insert(inks.end(), 9, kPanelInks);
    inks.insert(inks.end(), {kBoxInks, kShadowInks});
    ScreenDef def = ScreenDef(12, kWidth, top, kLeft, 0x71)
                        .window()
                        .picture(1, 1,
                                 {"┌──────────────────────── FILE KEPT WITH THE ITEM ────────────────────────┐",
                                  "│  Kind      ~~~~~~~~                                                     │",
                                  "│  Caption   ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~ │",
                                  "│  Name      ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~ │",
                                  "│  Size      ~~~~~~~~~~~~~~~~~~~~              Added     ########         │",
                                  "│                                                                         │",
                                  "│  Kept at   ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~ │",
                                  "│            ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~ │",
                                  "│            ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~ │",
                                  "│  ~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~ │",
                                  "└─────────────────────────────────────────────────────────────────────────┘", ""},
                                 inks, kInks, "~#")
                        .string(at.row(top + 1), at.col(16), 8, "KIND")
                        .string(at.row(top + 2), at.col(16), 60, "CAPTION")
                        .string(at.row(top + 3), at.col(16), 60, "NAME")
                        .string(at.row(top + 4), at.col(16), 20, "SIZE")
                        .display(at.row(top + 4), at.col(60), "@D1", "ADDED")
                        .string(at.row(top + 6), at.col(16), 60, "PATH1")
                        .string(at.row(top + 7), at.col(16), 60, "PATH2")
                        .string(at.row(top + 8), at.col(16), 60, "PATH3")
                        .string(at.row(top + 9), at.col(6), 70, "NOTE", 0x74);
    return def.placeholder(at.row(top + 10), at.col(31))
        .pause(at.row(top + 10), at.col(31), " Press any key to go on ", 0x1E);
}

// A file shown by what is known of it, where it is kept, and why it could
// not be drawn when it could not; any key goes back.
void showDetails(const attach::Link& l, const std::string& where, std::string_view note, int foot) {
    static const Picture whole = Picture::parse("@N10");
    Screen scr(detailsScreen(foot));
    rt().display.hideCursor();
    scr["KIND"] = attach::kindName(l.kind);
    scr["CAPTION"] = l.caption;
    scr["NAME"] = l.name;
    std::string size = CLIP(formatNumber(whole, l.size));
    size.erase(0, size.find_first_not_of(' '));
    scr["SIZE"] = size + " bytes";
    scr["ADDED"] = l.added;
    const std::string path = cp437::fromUtf8(where);
    const char* rows[] = {"PATH1", "PATH2", "PATH3"};
    for (std::size_t i = 0; i < 3; ++i) scr[rows[i]] = i * 60 < path.size() ? path.substr(i * 60, 60) : "";
    scr["NOTE"] = note;
    ALERT();
    do scr.ACCEPT();
    while (scr.FIELD() == 1 && KEYCODE() == 0);
}

// A photo or a PDF's first page drawn over the display until a key is
// pressed; then every cell is drawn again.
void showPicture(const attach::Pixels& px, const Graphics& g) {
    rt().overlay(photo::draw({.width = px.width, .height = px.height, .rgba = px.rgba.data()}, g));
    rt().readKey();
    if (const std::string away = photo::undraw(g); !away.empty()) rt().overlay(away);
    rt().repaint();
}

void show(const attach::Link& l, int foot) {
    const std::optional<std::string> kept = attach::storedPath(l.sha256);
    if (!kept) {
        showDetails(l, "", "The file is missing from the attachments folder", foot);
        return;
    }
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(*kept, ec);
    const std::string where = ec ? *kept : full.lexically_normal().string();
    const attach::Format f = attach::formatOfFile(*kept);
    if (!attach::isPicture(f) && f != attach::Format::Pdf) {
        showDetails(l, where, "", foot);
        return;
    }
    try {
        const Graphics g = rt().graphics();
        showPicture(f == attach::Format::Pdf ? attach::renderPdfPage(*kept, 1, 80 * g.cellWidth, 25 * g.cellHeight)
                                             : attach::decodeUpright(*kept),
                    g);
    } catch (const attach::MediaError& e) {
        showDetails(l, where, cp437::fromUtf8(e.what()), foot);
    }
}

// ---- The window ------------------------------------------------------------------------

class AttachWindow {
public:
    AttachWindow(std::int32_t rin, int top) : rin_(rin), boxTop_(top) {}

    void run() {
        const bool wasOpen = ITEMDOCS.isOpen();
        Screen scr(listScreen(index_, boxTop_));
        scr_ = &scr;
        rt().display.hideCursor();
        load();
        for (;;) {
            scr["RIN"] = rin_;
            scr["MESSAGE"] = CENTER(message_, 30);
            ALERT();
            ALERT(key::CtrlEsc);
            ALERT(key::F1);
            scr.ACCEPT();
            const KeyCode k = KEYCODE();
            if (k == key::CtrlEsc) break;
            if (k == key::F1) {
                help();
                continue;
            }
            if (!act(k)) break;
        }
        scr_ = nullptr;
        if (!wasOpen) attach::closeLinks();
        clearError();
    }

private:
    // One key on a field; false when the window is left.
    bool act(KeyCode k) {
        Screen& scr = *scr_;
        switch (scr.FIELD()) {
        case 1: return k != key::Esc;
        case 2:
            if (k == key::Esc) return false;
            toList();
            return true;
        case kBar: onBar(k); return true;
        case kDeclined:
            message_.clear();
            toList();
            return true;
        case kConfirm:
            if (k == key::Enter || k == key::F10) {
                remove();
            } else {
                rt().beep();
                scr.SELECT(kConfirm);
            }
            return true;
        default:  // the empty list's pause
            if (k == key::Ins)
                add();
            else
                rt().beep();
            toList();
            return true;
        }
    }

    void onBar(KeyCode k) {
        const int count = int(links_.size());
        const int at = top_ + index_ - 1;
        switch (k) {
        case key::Enter:
            if (at < count) show(links_[std::size_t(at)], footOf(boxTop_));
            break;
        case key::Ins: add(); break;
        case key::Del:
            if (at >= count) break;
            message_ = "Press Enter to Delete";
            doomed_ = at;
            // The file asked about stays under the bar's colour.
            rt().display.recolor(scr_->ROW(kBar), scr_->COL(kBar), 1, scr_->COLS(kBar), kBarColor);
            scr_->SELECT(kConfirm);
            return;
        case key::Up:
            if (top_ > 0) --top_;
            break;
        case key::Down:
            if (top_ + kPageRows < count) ++top_;
            break;
        case key::PgUp: top_ = std::max(0, top_ - kPageRows); break;
        case key::PgDn: top_ = std::max(0, std::min(top_ + kPageRows, count - kPageRows)); break;
        case key::CtrlPgUp:
            top_ = 0;
            index_ = 1;
            break;
        case key::CtrlPgDn:
            top_ = std::max(0, count - kPageRows);
            index_ = std::min(count - top_, kPageRows);
            break;
        default: rt().beep(); break;
        }
        toList();
    }

    void help() {
        const int kept = ACTIONCODE;
        ACTIONCODE = 0;  // the page as it is from a list, whatever the form was asked to do
        call(proc::ATTACHHELP);
        ACTIONCODE = std::int16_t(kept);
        scr_->SELECT(scr_->FIELD());
    }

    void add() {
        if (const std::optional<attach::Link> added = addFile(rin_, footOf(boxTop_))) {
            load();
            for (std::size_t i = 0; i < links_.size(); ++i)
                if (links_[i].seq == added->seq) place(int(i));
            message_.clear();
        }
    }

    void remove() {
        const attach::Link l = links_.at(std::size_t(doomed_));
        try {
            attach::detach(l.rin, l.seq);
            message_.clear();
        } catch (const attach::StoreError& e) {
            message_ = cp437::fromUtf8(e.what());
        }
        clearError();
        load();
        place(std::min(doomed_, int(links_.size()) - 1));
        toList();
    }

    // The bar on the link at that place in the list, its page shown.
    void place(int at) {
        if (at < 0) {
            top_ = 0;
            index_ = 1;
            return;
        }
        if (at < top_ || at >= top_ + kPageRows) top_ = std::max(0, at - kPageRows + 1);
        index_ = at - top_ + 1;
    }

    void load() {
        links_.clear();
        if (attach::openLinks(false)) {
            links_ = attach::linksOf(rin_);
        } else if (ERRORCODE() != err::FileNotFound) {
            message_ = attach::linksError();
        }
        clearError();
        const int count = int(links_.size());
        top_ = std::clamp(top_, 0, std::max(0, count - kPageRows));
        index_ = std::clamp(index_, 1, std::max(1, std::min(kPageRows, count - top_)));
    }

    // The page of the list shown, and the bar (or the empty list's pause) next.
    void toList() {
        Screen& scr = *scr_;
        const int bar = index_;
        rt().display.recolor(boxTop_ + kListRows, kBarCol, kPageRows, kBarWidth, kPanel);
        for (int i = 1; i <= kPageRows; ++i) {
            index_ = i;
            const std::size_t at = std::size_t(top_ + i - 1);
            scr["ROW"] = at < links_.size() ? rowText(links_[at]) : "";
        }
        index_ = bar;
        scr.SELECT(links_.empty() ? kEmpty : kBar);
    }

    std::int32_t rin_;
    int boxTop_;
    Screen* scr_ = nullptr;
    std::vector<attach::Link> links_;
    int top_ = 0, index_ = 1, doomed_ = 0;
    std::string message_;
};

}  // namespace

Completion completePath(const std::string& typed) {
    const std::string expanded = fromHome(typed);
    const std::size_t slash = expanded.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : expanded.substr(0, slash + 1);
    const std::string prefix = slash == std::string::npos ? expanded : expanded.substr(slash + 1);
    Completion out{.text = typed, .matches = {}};
    std::error_code ec;
    std::vector<std::pair<std::string, bool>> found;  // name, a folder
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix) || (name.starts_with('.') && !prefix.starts_with('.'))) continue;
        std::error_code dirEc;
        found.emplace_back(name, it->is_directory(dirEc));
    }
    if (found.empty()) return out;
    std::sort(found.begin(), found.end());
    std::string common = found.front().first;
    for (const auto& [name, dir] : found) {
        std::size_t n = 0;
        while (n < common.size() && n < name.size() && common[n] == name[n]) ++n;
        common.resize(n);
        out.matches.push_back(name);
    }
    if (found.size() == 1 && found.front().second) common += '/';
    // What was typed stays as typed (a leading ~/ too); the completion follows it.
    out.text = typed + common.substr(prefix.size());
    return out;
}

void attachmentsWindow(std::int32_t rin, int top) { AttachWindow(rin, top).run(); }

}  // namespace dk

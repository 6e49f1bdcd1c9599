// SPDX-License-Identifier: MIT
// The claim pack: what an insurer or the police ask for after a loss, one
// PDF of the items chosen (a cover, the schedule of the items room by
// room with their totals, and a section per item with its photos,
// receipts and documents), and an archive of that PDF with the items as a
// spreadsheet and CSV and the original files.
//
// The pack is made from items handed over one at a time, as often as it
// asks (it reads them four times: twice to lay the pages out and count
// them, twice to draw them), so that it holds one item and one page at a
// time whatever the number of items.
//
//     claim::PackInfo info{.household = "The Smiths", ...};
//     claim::Totals totals;
//     if (!claim::writePdf(items, info, put, totals, error)) ...
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/files.h"
#include "print/render.h"

namespace dk::claim {

// What an attached file is to the item.
enum class Kind : std::uint8_t { Photo, Receipt, Manual, Warranty, Other };
std::string_view kindName(Kind k);  // "photo", "receipt", ...

// A file kept with an item.
struct Evidence {
    int seq = 0;  // its number within the item, from 1
    Kind kind = Kind::Other;
    std::string caption;     // UTF-8, may be empty
    std::string name;        // the original file name
    std::int64_t size = -1;  // the size it had when attached; -1 when not known
    std::string sha256;      // its SHA-256 when attached, lower-case hex; "" when not known
    std::string path;        // where the file is now
};

// An item as the pack shows it: every text in UTF-8, the date as it is
// to be shown, the cost in cents.
struct Item {
    std::int32_t rin = 0;
    std::string name, model, colour, serial, category, location, owner, purchased, notes;
    std::int64_t cents = 0;
    std::vector<Evidence> evidence;  // in sequence order
};

// Hands every item of the pack to `each`, grouped by location (room),
// the rooms in their order and the items within a room in theirs; the
// same items in the same order every time it is called.
using Each = std::function<void(const Item&)>;
using Items = std::function<void(const Each& each)>;

struct PackInfo {
    std::string household;              // UTF-8; "" when not given
    std::string policy;                 // UTF-8; "" when not given
    std::string made;                   // the date (and time) it is made, as shown
    std::string selection;              // what was chosen, in words ("all items", "location Kitchen")
    std::optional<print::Paper> paper;  // the system's paper when not given
    std::string fontDir = "/usr/share/fonts/truetype/dejavu";
    // The SHA-256 of a file (lower-case hex), nothing when it cannot be
    // read; when given, an attachment whose file no longer has its
    // SHA-256 is named as damaged.
    std::function<std::optional<std::string>(const std::string& path)> sha256;
};

// What the pack holds, and what it could not show.
struct Totals {
    std::int64_t items = 0, cents = 0;
    std::int64_t rooms = 0;
    std::int64_t photos = 0, receipts = 0, documents = 0;  // attachments by kind (manual, warranty, other: documents)
    std::int64_t pages = 0;
    // One line for each attachment that is missing or damaged:
    // "item 12, attachment 2 (receipt.pdf): the file is missing".
    std::vector<std::string> problems;
};

// The pack as a PDF, put piece by piece as its pages are drawn. False with
// the reason in error when the fonts cannot be used, cairo fails or a put
// fails (a put that fails stops the pack); totals are what the pack holds.
bool writePdf(const Items& items, const PackInfo& info, const print::Put& put, Totals& totals, std::string& error);

// An amount in cents as the pack shows it: "$1,234.50", "-$0.05".
std::string money(std::int64_t cents);

// ---- The archive ----------------------------------------------------------

// A file of the archive: its name inside it and where it is now.
struct Entry {
    std::string name;
    std::string path;
    bool compress = true;  // false for what is compressed already (JPEG, PDF, the spreadsheet)
};

// A new zip archive at path of the entries in their order. False, with the
// reason in error and nothing left at path, when it cannot be written or
// when `stop` (asked now and then while the files are copied) says so.
bool writeZip(const std::string& path, const std::vector<Entry>& entries, std::string& error,
              const std::function<bool()>& stop = {});

}  // namespace dk::claim

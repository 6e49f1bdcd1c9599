// SPDX-License-Identifier: MIT
// ITEMDOCS, the sixth data file: one record for each file kept with an
// item, linking the item's number to the stored file's SHA-256. It is
// made when the first file is attached, so that a folder without
// attachments is the five files alone, and opened only when asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "store/keyedfile.h"

namespace dk {

// ---- ITEMDOCS, "ITEMDOCS.DAT", prefix HDF: the files kept with items --------

struct DocRecord {
    std::int32_t RIN = 0;       // the item's number (HIF.RIN)
    std::int32_t DOCSEQ = 0;    // 1, 2, ... within the item
    Str<8> DOCKIND;             // photo, receipt, manual, warranty, other
    Str<60> CAPTION;            // code page 437
    Str<80> FILENAME;           // the original name, code page 437
    std::int32_t FILESIZE = 0;  // bytes
    Str<64> SHA256;             // lower-case hexadecimal: the stored file's name
    Day DATEADDED = 0;
    bool operator==(const DocRecord&) const = default;
};

struct DocBuffer : DocRecord {
    DocBuffer() = default;
    DocBuffer(const DocBuffer&) = delete;
    DocBuffer& operator=(const DocBuffer&) = delete;
    DocRecord& RECORD = *this;
    static const Key DOCORDER;   // RIN, DOCSEQ, unique
    static const Key HASHORDER;  // SHA256
};

extern const FileDef kItemDocs;
extern DocBuffer HDF;
extern KeyedFile ITEMDOCS;

}  // namespace dk

namespace dk::attach {

// A file's size as people read it: bytes below 1 KB, then KB or MB of
// 1024 with one decimal ("11.3 KB"); "size not known" when negative. At
// most 10 characters for the largest file kept (100 MB).
std::string sizeText(std::int64_t bytes);

// What a file kept with an item is to its owner.
enum class Kind { Photo, Receipt, Manual, Warranty, Other };
std::string_view kindName(Kind k);                     // "photo"
std::optional<Kind> kindNamed(std::string_view name);  // any case
// Every kind, in the order above.
const std::vector<Kind>& kinds();

// One link, its text in code page 437.
struct Link {
    std::int32_t rin = 0, seq = 0;
    Kind kind = Kind::Other;
    std::string caption, name;
    std::int64_t size = 0;
    std::string sha256;
    Day added = 0;
};
Link linkOf(const DocRecord& r);

// Opens ITEMDOCS in the current folder. With create, a file that is not
// there is made; without it, false with ERRORCODE() 2 and nothing made.
// Keys found needing a rebuild are rebuilt. Once open, the links whose
// item is not in ITEMFILE (which must be open) are removed: an item's
// links go after the item (the two files cannot share a transaction),
// and a link left by a program stopped between the two would otherwise
// pass to the next item given the same number. False with ERRORCODE()
// and ERROR() set when the file cannot be opened or swept; true when it
// is already open.
bool openLinks(bool create);
void closeLinks();
// The message for a failed openLinks: "ITEMDOCS.DAT: <error>".
std::string linksError();

// The links of one item in sequence order, or of every item (rin 0) in
// item and sequence order. ITEMDOCS must be open.
std::vector<Link> linksOf(std::int32_t rin);
// Whether any link names the file of that SHA-256.
bool linked(const std::string& sha256);
// Removes the links whose item is not in ITEMFILE, as one transaction;
// the number removed, or -1 with ERRORCODE() set.
long sweepOrphans();
// Removes every link of one item as one transaction (nothing when
// ITEMDOCS.DAT is not there). False with ERRORCODE() set when it failed;
// the file is then as it was. The file is opened for this when it is not
// open, and stays open (the program's end closes it, as it does the five).
bool removeLinksOf(std::int32_t rin);

}  // namespace dk::attach

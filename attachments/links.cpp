// SPDX-License-Identifier: MIT
#include "attachments/links.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <set>
#include <type_traits>

#include "base/fileerrors.h"
#include "data/files.h"

namespace dk {

// Describes the ITEMDOCS table to the file layer and reads, sweeps and deletes its links. The
// functions share the record buffer HDF, the position in ITEMDOCS and the global error code, so a
// result has to be read before the next file operation replaces it. ITEMDOCS must be open before
// links are listed or looked up; openLinks also runs sweepOrphans, which, like removeLinksOf,
// first collects record positions and then hands them to deleteAll. The assertion is here because
// the field table takes offsetof on DocRecord, which needs a standard layout.
static_assert(std::is_standard_layout_v<DocRecord>);

namespace {

// One member name supplies the field's name, type and offset, so the three cannot drift apart.
#define DK_FIELD(F) describeField<decltype(DocRecord::F)>(#F, offsetof(DocRecord, F))
constexpr std::array kDocFields{
    DK_FIELD(RIN),      DK_FIELD(DOCSEQ),   DK_FIELD(DOCKIND), DK_FIELD(CAPTION),
    DK_FIELD(FILENAME), DK_FIELD(FILESIZE), DK_FIELD(SHA256),  DK_FIELD(DATEADDED),
};
#undef DK_FIELD

// Looks a key's field up by name while compiling, so the keys below need no hand-written field
// numbers.
consteval int doc(std::string_view name) { return fieldNumber(kDocFields, name); }

}  // namespace

const FileDef kItemDocs{
    .label = "ITEMDOCS",
    .diskName = "ITEMDOCS.DAT",
    .prefix = "HDF",
    .table = "itemdocs",
    .recordSize = sizeof(DocRecord),
    .fields = fieldList(kDocFields),
    .keys =
        {
            {.name = "DOCORDER", .components = {doc("RIN"), doc("DOCSEQ")}, .unique = true},
            {.name = "HASHORDER", .components = {doc("SHA256")}},
        },
};

// The number is the key's place in kItemDocs.keys, so reordering that list means changing these
// two lines.
const Key DocBuffer::DOCORDER{kItemDocs, 0};
const Key DocBuffer::HASHORDER{kItemDocs, 1};

// Must stay above ITEMDOCS, whose constructor reads the reference HDF.RECORD; objects in one
// source file are constructed from top to bottom.
DocBuffer HDF;
KeyedFile ITEMDOCS(kItemDocs, &HDF.RECORD);

}  // namespace dk

namespace dk::attach {

namespace {

// clang-format off
constexpr std::array<std::pair<Kind, std::string_view>, 5> kKinds{{
    {Kind::Photo, "photo"}, {Kind::Receipt, "receipt"}, {Kind::Manual, "manual"},
    {Kind::Warranty, "warranty"}, {Kind::Other, "other"},
}};
// clang-format on

// The error of a failed operation, kept across the clean-up after it
// (a rollback, a close) and put back.
class HeldError {
public:
    HeldError() : code_(ERRORCODE()), text_(ERROR()) {}
    void restore() const {
        if (code_)
            setError(code_, code_ == err::Other ? text_ : "");
        else
            clearError();
    }

private:
    int code_;
    std::string text_;
};

// The item buffer, its memo and its place in ITEMFILE, put back when the
// sweep has looked items up, so that a form working in it goes on.
class KeepItem {
public:
    KeepItem() : record_(HIF.RECORD), notes_(HIF.NOTES), pointer_(ITEMFILE.POINTER()) {}
    ~KeepItem() {
        const HeldError held;
        // GET loads the record into the item buffer, so it has to come before the two copies back;
        // otherwise unsaved edits in a form would be lost. Position 0 is taken as no current
        // record.
        if (pointer_ != 0) ITEMFILE.GET(pointer_);
        HIF.RECORD = record_;
        HIF.NOTES = notes_;
        held.restore();
    }
    KeepItem(const KeepItem&) = delete;
    KeepItem& operator=(const KeepItem&) = delete;

private:
    ItemRecord record_;
    Str<120> notes_;
    long pointer_;
};

// False covers both a missing item and a failed read; the caller tells them apart by ERRORCODE().
// Overwrites HIF, which is why sweepOrphans holds a KeepItem.
bool itemThere(std::int32_t rin) {
    ITEMFILE.CLEAR();
    HIF.RIN = rin;
    ITEMFILE.GET(HIF.AUTONUMBER);
    return ERRORCODE() == 0;
}

// Deletes the links of the records whose positions are given, as one
// transaction; false with the error set when it was undone.
bool deleteAll(const std::vector<long>& positions) {
    if (positions.empty()) return true;
    ITEMDOCS.BEGIN();
    if (ERRORCODE()) return false;
    for (long p : positions) {
        ITEMDOCS.GET(p);
        if (ERRORCODE() == 0) ITEMDOCS.DELETE();
        if (ERRORCODE()) {
            // ROLLBACK is a file operation too and could replace the error that caused it.
            const HeldError held;
            ITEMDOCS.ROLLBACK();
            held.restore();
            return false;
        }
    }
    ITEMDOCS.COMMIT();
    return ERRORCODE() == 0;
}

}  // namespace

std::string sizeText(std::int64_t bytes) {
    if (bytes < 0) return "size not known";
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    char buf[32];
    // 1536 bytes gives "1.5 KB"; 1048575, one below the limit, rounds to "1024.0 KB".
    if (bytes < 1024 * 1024)
        std::snprintf(buf, sizeof buf, "%.1f KB", double(bytes) / 1024);
    else
        std::snprintf(buf, sizeof buf, "%.1f MB", double(bytes) / (1024 * 1024));
    return buf;
}

std::string_view kindName(Kind k) {
    for (const auto& [kind, name] : kKinds)
        if (kind == k) return name;
    return "other";
}

std::optional<Kind> kindNamed(std::string_view name) {
    for (const auto& [kind, n] : kKinds) {
        if (n.size() != name.size()) continue;
        bool same = true;
        // Setting bit 0x20 turns P (0x50) into p (0x70). This relies on the names in kKinds being
        // lower-case letters; the size test above keeps name[i] in range.
        for (std::size_t i = 0; i < n.size(); ++i)
            if (char(name[i] | 0x20) != n[i]) same = false;
        if (same) return kind;
    }
    return std::nullopt;
}

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = [] {
        std::vector<Kind> v;
        for (const auto& k : kKinds) v.push_back(k.first);
        return v;
    }();
    return all;
}

// A DOCKIND that names no kind reads as Other, so the link is still listed.
Link linkOf(const DocRecord& r) {
    return {.rin = r.RIN,
            .seq = r.DOCSEQ,
            .kind = kindNamed(r.DOCKIND.clip()).value_or(Kind::Other),
            .caption = r.CAPTION.clip(),
            .name = r.FILENAME.clip(),
            .size = r.FILESIZE,
            .sha256 = r.SHA256.clip(),
            .added = r.DATEADDED};
}

bool openLinks(bool create) {
    if (ITEMDOCS.isOpen()) return true;
    ITEMDOCS.OPEN();
    // Each test looks at the error left by the step before it: CREATE or BUILD replaces that error
    // with its own outcome, and what remains is judged below.
    if (ERRORCODE() == err::FileNotFound && create) ITEMDOCS.CREATE();
    if (ERRORCODE() == err::RebuildKeys) ITEMDOCS.BUILD();
    if (ERRORCODE() || (ITEMFILE.isOpen() && sweepOrphans() < 0)) {
        const HeldError held;
        // Closed again because isOpen() at the top would otherwise let the next call succeed
        // without the sweep.
        ITEMDOCS.CLOSE();
        held.restore();
        return false;
    }
    clearError();
    return true;
}

void closeLinks() {
    ITEMDOCS.CLOSE();
    ITEMDOCS.CLEAR();
}

std::string linksError() { return ITEMDOCS.NAME() + ": " + ERROR(); }

namespace {

// Reads the links of one item (of every item for 0) into the record
// buffer in DOCORDER, calling each() with every one.
template <typename Each>
void eachLinkOf(std::int32_t rin, Each&& each) {
    ITEMDOCS.CLEAR();
    HDF.RIN = rin;
    // With DOCSEQ cleared to 0 the key sorts before the item's first link, numbered 1, so NEXT
    // starts there. The callback must leave the position in ITEMDOCS alone, as NEXT goes on from
    // it.
    ITEMDOCS.SET(HDF.DOCORDER, HDF.DOCORDER);
    for (;;) {
        ITEMDOCS.NEXT();
        if (ERRORCODE() || (rin != 0 && HDF.RIN != rin)) break;
        each();
    }
    clearError();
}

}  // namespace

std::vector<Link> linksOf(std::int32_t rin) {
    std::vector<Link> out;
    eachLinkOf(rin, [&] { out.push_back(linkOf(HDF.RECORD)); });
    return out;
}

bool linked(const std::string& sha256) {
    ITEMDOCS.CLEAR();
    HDF.SHA256 = sha256;
    ITEMDOCS.GET(HDF.HASHORDER);
    const bool there = ERRORCODE() == 0;
    clearError();
    return there;
}

// Looks each item number up once, remembering the answer in there or gone. Links of items 5, 5 and
// 9, with 9 missing, cost two lookups and return 1.
long sweepOrphans() {
    std::vector<long> orphans;
    {
        KeepItem keep;
        std::set<std::int32_t> there, gone;
        ITEMDOCS.SET();
        for (;;) {
            ITEMDOCS.NEXT();
            if (ERRORCODE()) break;
            const std::int32_t rin = HDF.RIN;
            const long at = ITEMDOCS.POINTER();
            if (there.count(rin)) continue;
            if (!gone.count(rin)) {
                if (itemThere(rin)) {
                    there.insert(rin);
                    continue;
                }
                // Only a definite "not found" marks an item as gone; after another error its links
                // might belong to a living item.
                if (ERRORCODE() != err::RecordNotFound) return -1;
                gone.insert(rin);
            }
            orphans.push_back(at);
        }
        // Running off the end is the expected way out. After another error the list is incomplete,
        // so nothing is deleted.
        if (ERRORCODE() != err::RecordNotAvailable) return -1;
        clearError();
    }
    if (!deleteAll(orphans)) return -1;
    return long(orphans.size());
}

bool removeLinksOf(std::int32_t rin) {
    if (!openLinks(false)) {
        if (ERRORCODE() == err::FileNotFound) {
            clearError();
            return true;
        }
        return false;
    }
    std::vector<long> positions;
    // The test for 0 matters: eachLinkOf takes 0 as every item, and all links would be deleted.
    if (rin != 0) eachLinkOf(rin, [&] { positions.push_back(ITEMDOCS.POINTER()); });
    return deleteAll(positions);
}

}  // namespace dk::attach

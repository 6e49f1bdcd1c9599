// SPDX-License-Identifier: MIT
#include <array>

#include "base/fileerrors.h"

namespace dk {

namespace {

// Turns the outcome of the last operation into a number and a text for the caller. One code and
// one detail string are shared by the whole program: setError replaces both, clearError empties
// both, and ERRORCODE and ERROR read them without changing them. ERROR finds its wording by
// searching this table from the top, so a code listed twice would show its first text. A result
// must be read before the next call that sets or clears it.
constexpr std::array<ErrorEntry, 20> kErrors{{
    {err::FileNotFound, "FILE NOT FOUND", "OPEN of a data file that is not in the current directory"},
    {err::AccessDenied, "ACCESS DENIED", "the file or its folder may not be written (read-only)"},
    {err::NoMemory, "NOT ENOUGH MEMORY", "the machine ran out of memory"},
    {err::EntryNotFound, "ENTRY NOT FOUND", "memory table: no entry of that number, or none loaded"},
    {err::FileInUse, "FILE IS IN USE BY ANOTHER PROGRAM", "another running copy holds the file"},
    {err::RecordNotAvailable, "RECORD NOT AVAILABLE",
     "NEXT or PREVIOUS past the end; PUT or DELETE without a current record"},
    {err::RecordNotFound, "RECORD NOT FOUND", "GET by key value or by record pointer found nothing"},
    {err::NotADataFile, "NOT A DOMUSTAK DATA FILE",
     "the file is not a database, is garbled, or is a database of something else"},
    {err::FileNotOpen, "FILE NOT OPEN", "an operation on a file that is not open"},
    {err::DuplicateKey, "CREATES DUPLICATE KEY", "ADD or PUT would give a unique key a value it already has"},
    {err::RebuildKeys, "KEY FILE MUST BE REBUILT", "a key is missing, differs from its definition, or is damaged"},
    {err::LayoutDiffers, "RECORD LAYOUT DIFFERS", "the file is ours but its records are laid out differently"},
    {err::AlreadyOpen, "FILE ALREADY OPEN", "OPEN or CREATE of a file that is open"},
    {err::FileExists, "FILE ALREADY EXISTS", "CREATE of a file that is already there (nothing is overwritten)"},
    {err::MemoNotFound, "MEMO FILE NOT FOUND", "ITEMFILE.DAT without its memo table"},
    {err::WrongKey, "INVALID KEY", "a key of another file, or SET with two different keys"},
    {err::Damaged, "FILE IS DAMAGED", "the records themselves are damaged or the file was cut short"},
    {err::DiskFull, "DISK FULL", "no room left on the disk; the operation was not done"},
    {err::DiskError, "DISK ERROR", "reading or writing the disk failed"},
    {err::Other, "FILE ERROR", "any other failure; the text ends with the file system's words"},
}};

int gCode = 0;
std::string gDetail;

}  // namespace

std::span<const ErrorEntry> errorTable() { return kErrors; }

const char* errorText(int code) {
    if (code == 0) return "";
    for (const ErrorEntry& e : kErrors)
        if (e.code == code) return e.text;
    // An unlisted code, say 7, borrows the text of err::Other. The recursion ends because that
    // code has a row in the table; without the row it would never return.
    return errorText(err::Other);
}

int ERRORCODE() { return gCode; }

std::string ERROR() {
    std::string text = errorText(gCode);
    // A detail stored with another code stays out of the text: code 99 with detail "x" gives "FILE
    // ERROR: x", code 5 gives "ACCESS DENIED" alone.
    if (gCode == err::Other && !gDetail.empty()) text += ": " + gDetail;
    return text;
}

void clearError() {
    gCode = 0;
    gDetail.clear();
}

// The detail is copied, so the caller's buffer need not outlive the call.
void setError(int code, std::string_view detail) {
    gCode = code;
    gDetail.assign(detail);
}

}  // namespace dk

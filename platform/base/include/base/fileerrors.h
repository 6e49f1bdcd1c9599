// SPDX-License-Identifier: MIT
// The error code and error text that every file and memory-table
// operation leaves behind: ERRORCODE() and ERROR().
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace dk {

// The codes, one line each in the table below.
namespace err {
constexpr int None = 0;
constexpr int FileNotFound = 2;
constexpr int AccessDenied = 5;
constexpr int NoMemory = 8;
constexpr int EntryNotFound = 30;
constexpr int FileInUse = 32;
constexpr int RecordNotAvailable = 33;
constexpr int RecordNotFound = 35;
constexpr int NotADataFile = 36;
constexpr int FileNotOpen = 37;
constexpr int DuplicateKey = 40;
constexpr int RebuildKeys = 46;
constexpr int LayoutDiffers = 47;
constexpr int AlreadyOpen = 52;
constexpr int FileExists = 54;
constexpr int MemoNotFound = 73;
constexpr int WrongKey = 75;
constexpr int Damaged = 90;
constexpr int DiskFull = 91;
constexpr int DiskError = 92;
constexpr int Other = 99;
}  // namespace err

struct ErrorEntry {
    int code;
    const char* text;  // what ERROR() says
    const char* when;  // when it happens (for the README and the tests)
};

// Every code with its text, in code order.
std::span<const ErrorEntry> errorTable();
// The text of a code; "" for 0, and the text of 99 for a code not in the table.
const char* errorText(int code);

// ERRORCODE(): the code of the last file or memory-table operation, 0 when
// it succeeded. ERROR(): its text, "" when it succeeded. For code 99 the
// text ends with the file system's own words.
int ERRORCODE();
std::string ERROR();

// For the services that set them.
void clearError();
void setError(int code, std::string_view detail = {});

}  // namespace dk

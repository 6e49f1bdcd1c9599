// SPDX-License-Identifier: MIT
// The main procedure and the opening of the data files.
#pragma once

#include <string>
#include <string_view>

namespace dk {

class KeyedFile;

// The main procedure: blanks the display, opens the data files and calls
// the main menu START; the program ends when it returns.
void DOMUSTAK();
// Opens the five data files in order: LOCATION, ITEMCATS, OWNERS,
// ITEMFILE, HOMETEMP.
void G_OPENFILES();
// Opens one data file, creating it or rebuilding its keys when needed,
// or stops the program.
void G_OPENFILES2(KeyedFile& file);

// What the program prints on standard error when it ends from a stop box,
// which shows only 46 characters: the whole message, its code page 437
// characters as UTF-8, on one line.
std::string endReport(std::string_view message);

}  // namespace dk

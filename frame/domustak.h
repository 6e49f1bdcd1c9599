// The main procedure and the opening of the data files.
#pragma once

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

}  // namespace dk

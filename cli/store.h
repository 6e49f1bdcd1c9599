// SPDX-License-Identifier: MIT
// The five data files of the folder that is the current directory, opened
// through the keyed-file service as the commands need them.
#pragma once

#include <array>
#include <iostream>
#include <ostream>
#include <string>
#include <vector>

#include "data/files.h"

namespace dk::cli {

// Whether each of the five files is in the current directory.
struct Presence {
    std::array<bool, 5> there{};  // in dataFiles() order
    bool any() const;
    bool all() const;
    std::vector<std::string> missing() const;
};
Presence presence();

// Before any data file of the folder (the current directory) is opened: a
// restore that was cut short there is finished or undone, and said in one
// line on err. Refused when it can be neither (the folder is then not
// opened at all).
void finishRestoreFirst(std::ostream& err);

// Opens the data files, once finishRestoreFirst(err) has seen to the
// folder; they are closed when it ends. Refused (kRefused)
// when a file is in use by a running program, damaged, or not one of ours;
// with Need::All also when a file is missing (a folder with none: "no data
// files"), and nothing is created. With Need::Existing the files that are
// there are opened and the missing ones left for create().
class Store {
public:
    enum class Need { All, Existing };
    Store(Need need, const std::string& folder, std::ostream& err = std::cerr);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Makes the missing files as start-up does, empty, and opens them.
    void createMissing();

private:
    std::string folder_;
};

// The message for a file that would not open: its name and the error,
// with what to do about it where that helps.
std::string openError(const KeyedFile& f);

}  // namespace dk::cli

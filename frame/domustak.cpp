// SPDX-License-Identifier: MIT
#include "frame/domustak.h"

#include <filesystem>
#include <string>

#include "attachments/links.h"
#include "base/cp437.h"
#include "base/values.h"
#include "data/files.h"
#include "frame/directory.h"
#include "store/keyedfile.h"
#include "ui/runtime.h"

namespace dk {

namespace {

// The start-up lines are shown at once: opening or rebuilding a big file
// may take a moment.
void showNow() {
    if (rt().attached()) rt().flush();
}

// Row 25, the whole row: the text centred in 80 columns.
void statusLine(const std::string& text) {
    rt().display.show(25, 1, CENTER(text, 80));
    showNow();
}

// The stop box, again after every Enter; Esc in it ends the program.
[[noreturn]] void stopForEver(const std::string& message) {
    for (;;) STOP(message);
}

}  // namespace

void DOMUSTAK() {
    Display& d = rt().display;
    d.setColor(7, 0);
    d.blank();
    G_OPENFILES();
    d.clearColor();
    call(proc::START);
}

void G_OPENFILES() {
    G_OPENFILES2(LOCATION);
    G_OPENFILES2(ITEMCATS);
    G_OPENFILES2(OWNERS);
    G_OPENFILES2(ITEMFILE);
    G_OPENFILES2(HOMETEMP);
    // The attachments' links, where the folder has them: opened (and so
    // rid of links left without their item, before a new item can take
    // that number) as the five are, quietly, and stopping as they do.
    if (std::filesystem::exists(kItemDocs.diskName) && !attach::openLinks(false))
        stopForEver("Cannot Open " + Str<64>(kItemDocs.diskName).str() + " - Error: " + ERROR());
    rt().display.blank();
}

void G_OPENFILES2(KeyedFile& file) {
    Display& d = rt().display;
    const Str<64> name(file.NAME());
    statusLine("OPENING FILE: " + name.clip());
    file.OPEN();
    if (ERRORCODE() == 0) return;
    switch (ERRORCODE()) {
    case err::RebuildKeys:
        d.setColor(0, 7);
        statusLine("REBUILDING KEY FILES FOR " + name.clip());
        file.BUILD();
        if (ERRORCODE()) stopForEver("Cannot Build " + name.str() + " - Error: " + ERROR());
        d.setColor(7, 0);
        d.blank(25, 1, 1, 80);
        return;
    case err::FileNotFound:
        file.CREATE();
        if (ERRORCODE()) stopForEver("Cannot Create " + name.str() + " - Error: " + ERROR());
        return;
    case err::MemoNotFound: stopForEver("Cannot Open Memo File for " + name.str() + ERROR());
    default: stopForEver("Cannot Open " + name.str() + " - Error: " + ERROR());
    }
}

std::string endReport(std::string_view message) { return "domustak: " + cp437::toUtf8(message) + "\n"; }

}  // namespace dk

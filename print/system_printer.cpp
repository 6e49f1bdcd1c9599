// SPDX-License-Identifier: MIT
#include "print/system_printer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "print/files.h"
#include "print/render.h"
#include "print/spooler.h"

namespace dk::print {

namespace {

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string stamp(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char b[32];
    std::strftime(b, sizeof b, "%Y%m%d-%H%M%S", &local);
    return b;
}

std::string temporaryFolder() {
    const char* t = std::getenv("TMPDIR");
    return t && *t ? t : "/tmp";
}

}  // namespace

// The path for prn_ is built from folder_, since the parameter has already been moved from. With
// "." the path is plain "PRN", and that is how prn_ names the printer in its errors.
SystemPrinter::SystemPrinter(std::string folder)
    : folder_(std::move(folder)), prn_(folder_ == "." ? "PRN" : folder_ + "/PRN") {}

// The first block fixes the route, and later blocks keep to it until printDone or cancel sets it
// back to None.
bool SystemPrinter::print(std::string_view bytes, std::string& error) {
    if (route_ == Route::None) {
        struct stat st {};
        // lstat, not stat: a link whose target is gone still counts as PRN, so prn_ reports the
        // missing printer instead of a PDF being made silently.
        route_ = ::lstat((folder_ + "/PRN").c_str(), &st) == 0 ? Route::Prn : Route::Pdf;
        started_ = now();
        forget();
        notice_.clear();
    }
    if (route_ == Route::Prn) {
        prn_.giveUp = giveUp;
        return prn_.print(bytes, error);
    }
    stream_.append(bytes);
    return true;
}

// When handOver fails, the route, the PDF and kept_ stay as they are, so a further call tries the
// same printout again; cancel drops it.
bool SystemPrinter::printDone(std::string& error) {
    if (route_ == Route::None) return true;
    if (route_ == Route::Prn) {
        route_ = Route::None;
        return prn_.printDone(error);
    }
    if (!handOver(error)) return false;
    route_ = Route::None;
    forget();
    return true;
}

// A copy already saved stays on disk: forget clears kept_ without removing the file.
void SystemPrinter::cancel() {
    if (route_ == Route::Prn) prn_.cancel();
    route_ = Route::None;
    forget();
}

std::string SystemPrinter::notice() { return std::exchange(notice_, {}); }

void SystemPrinter::forget() {
    stream_.clear();
    stream_.shrink_to_fit();
    pdf_.clear();
    pdf_.shrink_to_fit();
    kept_.reset();
}

// Tries names until one is new: 20300102-030405-list.pdf, then 20300102-030405-list-2.pdf, and so
// on. On success why holds the name to show, on failure the reason.
bool SystemPrinter::keepIn(const std::string& folder, const std::string& shownAs, std::string& why) {
    const std::string base = stamp(started_) + "-" + title_;
    for (int n = 1;; ++n) {
        std::string name = base;
        if (n > 1) name.append("-").append(std::to_string(n));
        name.append(".pdf");
        if (writeNewFile(folder + "/" + name, pdf_)) {
            kept_ = folder + "/" + name;
            why = shownAs + name;
            return true;
        }
        if (errno != EEXIST) {
            why = systemError("cannot save " + shownAs + name);
            return false;
        }
    }
}

bool SystemPrinter::handOver(std::string& error) {
    // A PDF left from an earlier attempt is sent again as it is; its stream was dropped once
    // rendering succeeded.
    if (pdf_.empty()) {
        PdfOptions options;
        if (!renderPdf(layout(stream_), title_, pdf_, error, options)) return false;
        stream_.clear();
        stream_.shrink_to_fit();
    }
    const SpoolResult sent = spool(pdf_, title_, giveUp);
    if (sent.kind == SpoolResult::GivenUp) {
        // False with an empty error means the user gave up, so there is nothing to report.
        error.clear();
        return false;
    }
    if (sent.kind == SpoolResult::Printed) {
        // Handed over: the spooler has its own copy.
        if (kept_) ::unlink(kept_->c_str());
        kept_.reset();
        return true;
    }
    // No spooler: the PDF is saved in printouts/ and the notice says where.
    // Refused: it is kept there (or in the temporary folder) and the
    // refusal says where.
    std::string where;
    // A copy kept by an earlier refusal is not saved twice.
    if (!kept_) {
        const std::string dir = folder_ + "/printouts";
        std::string why;
        const bool made = ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
        if (!made) why = systemError("cannot make the folder printouts");
        if (!made || !keepIn(dir, "printouts/", why)) {
            if (sent.kind == SpoolResult::NoSpooler) {
                error = "there is no printer, and " + why;
                return false;
            }
            std::string elsewhere;
            if (!keepIn(temporaryFolder(), temporaryFolder() + "/", elsewhere)) {
                // The reason given is the one for printouts/, not the one for the temporary
                // folder.
                error = sent.reason + "; and " + why;
                return false;
            }
            why = elsewhere;
        }
        where = why;
    } else {
        where = kept_->substr(0, folder_.size() + 1) == folder_ + "/" ? kept_->substr(folder_.size() + 1) : *kept_;
    }
    if (sent.kind == SpoolResult::NoSpooler) {
        kept_.reset();  // saved for good: that is the printout
        notice_ = where;
        return true;
    }
    // kept_ stays set, so a later attempt that prints removes this copy.
    error = "KEPT IN " + where + " (" + sent.reason + ")";
    return false;
}

}  // namespace dk::print

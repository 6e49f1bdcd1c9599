// SPDX-License-Identifier: MIT
// report: any of the program's printouts, made by its own procedure on the
// headless backend with today's date (the bytes are those the menus
// print), into a PDF, plain text or the raw printer stream; render: a
// printer stream kept in PRN made into a PDF or text.
#include <CLI/CLI.hpp>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>

#include "base/values.h"
#include "cli/command.h"
#include "cli/selection.h"
#include "cli/store.h"
#include "data/files.h"
#include "frame/directory.h"
#include "frame/globals.h"
#include "menus/procedures.h"
#include "print/files.h"
#include "print/render.h"
#include "reports/names.h"
#include "term/headless.h"
#include "term/terminal.h"
#include "ui/runtime.h"

namespace dk::cli {

namespace {

// Makes printouts, either by running a report procedure against the data files or by reading a
// stored printer stream. Both commands check their options first, then pass the printer bytes to
// one sink, which lays them out as text or PDF, or passes them on raw. The sink takes any number
// of add calls and then one finish, which alone puts an output file in place. A report reaches the
// sink through a printer attached to the run time, and its selections through the global record
// buffers.
enum class Form { Pdf, Text, Raw };

// What -o asks for: by the file's ending, "-" for text on standard output.
Form formOf(const std::string& output, bool rawAllowed) {
    auto endsWith = [&output](std::string_view tail) {
        return output.size() >= tail.size() && output.compare(output.size() - tail.size(), tail.size(), tail) == 0;
    };
    // The endings are compared exactly, so .PDF in capitals is not taken. "-" counts as text, so
    // the raw stream can only go to a named file.
    if (output == "-" || endsWith(".txt")) return Form::Text;
    if (endsWith(".pdf")) return Form::Pdf;
    if (rawAllowed && endsWith(".prn")) return Form::Raw;
    throw UsageError("-o " + output + ": the file must end in .pdf" +
                     std::string(rawAllowed ? ", .txt or .prn" : " or .txt") +
                     " (or be - for the text on standard output)");
}

// --paper: the paper of a PDF, the system's default when not given.
void declarePaper(CLI::App& sub, std::string& paper) {
    sub.add_option("--paper", paper, "The paper of a PDF: a4 or letter (default: the system's, from libpaper)")
        ->option_text("a4|letter");
}

// An unknown paper is reported before a paper that does not fit the form. Nullopt means that none
// was asked for.
std::optional<print::Paper> paperOption(const std::string& given, Form form) {
    if (given.empty()) return std::nullopt;
    const std::optional<print::Paper> p = print::paperNamed(given);
    if (!p) throw UsageError("--paper " + given + ": the paper is a4 or letter");
    if (form != Form::Pdf) throw UsageError("--paper is for a PDF (-o FILE.pdf)");
    return p;
}

// A printout written as it is made, so that memory does not grow with
// it: the raw stream as it comes, or laid out a page at a time into text
// or a PDF; to standard output, or to a file put in place when complete.
class PrintoutSink {
public:
    // Which members exist decides the path of the bytes: raw has no layout, text has a layout
    // only, a PDF has a layout and a PDF writer. The callbacks hold this object's address, so it
    // must not be moved or copied once made.
    PrintoutSink(Context& cx, std::string output, Form form, std::string_view title, std::optional<print::Paper> paper)
        : cx_(cx), given_(std::move(output)), form_(form) {
        if (given_ != "-") file_ = std::make_unique<print::FileWriter>(cx.path(given_));
        if (form_ == Form::Raw) return;
        layout_ = std::make_unique<print::PageLayout>([this](print::Page&& page) { pageDone(page); });
        if (form_ == Form::Pdf) {
            print::PdfOptions options;
            options.paper = paper;
            pdf_ = std::make_unique<print::PdfWriter>(
                title, [this](std::string_view bytes) { return put(bytes); }, options);
        }
    }

    // Throw Refused once anything could not be made or written.
    void add(std::string_view bytes) {
        // The callbacks below run inside the layout and the PDF writer and only record a failure.
        // The throw waits until those calls have returned.
        if (layout_)
            layout_->feed(bytes);
        else
            put(bytes);
        check();
    }
    void finish() {
        // The order matters: the layout first gives up its last page, which may still go into the
        // PDF, and then the PDF is closed. The check before the commit keeps a failed printout
        // from replacing the file.
        if (layout_) layout_->finish();
        std::string error;
        // A failed write can make the PDF writer fail as well, so its error is kept only when
        // nothing was recorded before: the first cause is the one reported.
        if (pdf_ && !pdf_->finish(error) && pdfError_.empty() && writeError_.empty()) pdfError_ = error;
        check();
        if (file_ && !file_->commit()) writeError_ = file_->error();
        check();
    }

private:
    void pageDone(const print::Page& page) {
        if (form_ == Form::Text) {
            // The form feed goes in front of a page, not behind it, so none trails the last one.
            if (layout_->pages() > 1) put("\f");
            put(print::pageText(page));
            return;
        }
        std::string error;
        if (!pdf_->page(page, error) && pdfError_.empty() && writeError_.empty()) pdfError_ = error;
    }
    bool put(std::string_view bytes) {
        // After one failed write no other is tried, and the first reason stays.
        if (!writeError_.empty()) return false;
        if (!file_) {
            cx_.out.write(bytes.data(), std::streamsize(bytes.size()));
            return true;
        }
        if (file_->write(bytes)) return true;
        writeError_ = file_->error();
        return false;
    }
    void check() const {
        // Named as the user gave it, with the reason.
        if (!writeError_.empty()) throw Refused("cannot write " + given_ + writeError_.substr(writeError_.rfind(": ")));
        if (!pdfError_.empty()) throw Refused("cannot make the PDF: " + pdfError_);
    }

    Context& cx_;
    std::string given_;
    Form form_;
    // Null when the output is standard output.
    std::unique_ptr<print::FileWriter> file_;
    // Null for the raw stream, which add then passes straight to put.
    std::unique_ptr<print::PageLayout> layout_;
    std::unique_ptr<print::PdfWriter> pdf_;
    // Both stay empty until something fails; check turns either into a Refused.
    std::string writeError_, pdfError_;
};

// The report procedures' printer: each block goes on to the sink.
class SinkPrinter : public Printer {
public:
    explicit SinkPrinter(PrintoutSink& sink) : sink_(sink) {}
    // Has no failure to return: a sink that cannot go on throws, and the exception passes up
    // through the report procedure to run.
    bool print(std::string_view bytes, std::string&) override {
        sink_.add(bytes);
        return true;
    }

private:
    PrintoutSink& sink_;
};

class ReportCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("NAME", name_, "The report (report --list lists them)");
        sub.add_flag("--list", list_, "List the reports, one a line");
        chosen_.declare(sub, SelectionArgs::For::Report);
        sub.add_option("--rin", rin_, "The item number of the item sheet");
        sub.add_option("-o", output_,
                       "FILE.pdf, FILE.txt or FILE.prn (the raw printer stream); - for the text on "
                       "standard output")
            ->option_text("FILE");
        declarePaper(sub, paper_);
    }

    int run(Context& cx) override {
        // Answered before the data files are opened, so the list needs no data folder.
        if (list_) {
            for (const ReportName& r : reportNames()) {
                std::string name(r.name);
                // Pads the name to 20 characters so that the descriptions line up; a longer name
                // would be cut.
                name.resize(20, ' ');
                cx.out << name << r.about << '\n';
            }
            return kOk;
        }
        if (name_.empty()) throw UsageError("which report? (report --list lists them)");
        const ReportName* report = reportByName(name_);
        if (!report) throw UsageError("no report is named " + name_ + " (report --list lists them)");
        if (output_.empty()) throw UsageError("where to? (-o FILE.pdf, FILE.txt, FILE.prn or -)");
        const Form form = formOf(output_, true);
        const std::optional<print::Paper> paper = paperOption(paper_, form);
        // Pairs each option with the need it serves. The two date options share one need, so a
        // report takes both or neither.
        const struct {
            std::uint8_t need;
            bool given;
            const char* option;
        } options[] = {{NeedsCategory, !chosen_.category.empty(), "--category"},
                       {NeedsLocation, !chosen_.location.empty(), "--location"},
                       {NeedsOwner, !chosen_.owner.empty(), "--owner"},
                       {NeedsDates, !chosen_.from.empty(), "--from"},
                       {NeedsDates, !chosen_.to.empty(), "--to"},
                       {NeedsItem, rin_.has_value(), "--rin"}};
        // An option that the report has no use for is an error rather than ignored. A needed one
        // must be given, except the dates, which have defaults below.
        for (const auto& o : options) {
            if (o.given && !(report->needs & o.need)) throw UsageError("the report " + name_ + " takes no " + o.option);
            if (!o.given && (report->needs & o.need) && o.need != NeedsDates)
                throw UsageError("the report " + name_ + " needs " + o.option);
        }

        // Opened only after the options have been checked against the report, so a mistake there
        // is told without touching the data.
        Store store(Store::Need::All, cx.dataDir);
        resetGlobals();
        // The selections, in the buffers where the selection dialogs leave them.
        HTF.STARTDATE = dateOption(chosen_.from, "from", *dayNumber(1, 1, kFirstYear));
        HTF.ENDDATE = dateOption(chosen_.to, "to", *dayNumber(12, 31, kLastYear));
        if (HTF.STARTDATE > HTF.ENDDATE) throw UsageError("--from is after --to");
        // Held in locals because the name lookups and datesListed read items into the same HIF
        // buffer; a selection put there now would be overwritten.
        Str<25> category, owner;
        Str<20> location;
        if (!chosen_.category.empty()) category = chooseCategory(chosen_.category);
        if (!chosen_.location.empty()) location = chooseLocation(chosen_.location);
        if (!chosen_.owner.empty()) owner = chooseOwner(chosen_.owner);
        // A range not given is the one the listed items span, so that the
        // heading says which dates the list covers.
        if ((report->needs & NeedsDates) && (chosen_.from.empty() || chosen_.to.empty())) {
            // With only --from 01/01/95 given, and matching items bought from 03/10/95 to
            // 06/02/99, the end becomes 06/02/99 and the start stays as given. When nothing
            // matches there is no span, and the wide default bounds remain.
            if (const auto span = datesListed(HTF.STARTDATE, HTF.ENDDATE, category.clip(), location.clip(),
                                              owner.clip())) {
                if (chosen_.from.empty()) HTF.STARTDATE = span->first;
                if (chosen_.to.empty()) HTF.ENDDATE = span->second;
            }
        }
        // The item buffer holds the selections the lists start from.
        if (rin_) {
            // The number is put into the buffer first, because GET looks up the record by the key
            // fields found there.
            HIF.RIN = *rin_;
            ITEMFILE.GET(HIF.AUTONUMBER);
            if (ERRORCODE()) throw UsageError("--rin " + std::to_string(*rin_) + ": no item has that number");
        } else {
            // Clears what the searches above left in the buffer. It has to come before the three
            // assignments, or it would wipe them.
            CLEAR(ITEMFILE);
            HIF.ITEMCATEGORY = category;
            HIF.ITEMLOCATION = location;
            HIF.OWNERNAME = owner;
        }

        PrintoutSink sink(cx, output_, form, report->name, paper);
        SinkPrinter printer(sink);
        HeadlessBackend headless;
        // Read once for both the date and the clock, so that the two cannot fall on different
        // sides of midnight.
        const std::time_t now = std::time(nullptr);
        headless.setToday(localDay(now));
        headless.setClock(localClock(now, 0));
        rt().attach(&headless, &printer);
        resetRunTime();
        registerProcedures();
        // Declared after the sink, printer and backend, so it is destroyed before them: the run
        // time lets go of them while they still exist, also when an exception leaves this
        // function.
        struct Detach {
            ~Detach() { rt().attach(nullptr); }
        } detach;
        try {
            call(report->procedure);
        } catch (const ScriptExhausted&) {
            throw Refused("the report " + name_ + " stopped to ask for a key");
        }
        sink.finish();
        return kOk;
    }

private:
    std::string name_, output_, paper_;
    SelectionArgs chosen_;
    // Optional, so that a number of 0 differs from no number given.
    std::optional<std::int32_t> rin_;
    bool list_ = false;
};

class RenderCommand : public Command {
public:
    void declare(CLI::App& sub) override {
        sub.add_option("STREAM", input_, "The printer stream, e.g. PRN")->required();
        sub.add_option("-o", output_, "FILE.pdf or FILE.txt; - for the text on standard output")
            ->option_text("FILE")
            ->required();
        declarePaper(sub, paper_);
    }

    int run(Context& cx) override {
        // A raw output is not offered, since the input already is the raw stream.
        const Form form = formOf(output_, false);
        const std::optional<print::Paper> paper = paperOption(paper_, form);
        const std::string path = cx.path(input_);
        std::ifstream in(path, std::ios::binary);
        if (!in) throw Refused("cannot read " + input_);
        PrintoutSink sink(cx, output_, form, std::filesystem::path(input_).filename().string(), paper);
        std::string block(64 * 1024, '\0');
        // The last block is usually short: the read then fails but gcount still tells what came. A
        // stream of 100000 bytes gives 65536, then 34464, and the next read gives 0 and ends the
        // loop.
        while (in.read(block.data(), std::streamsize(block.size())) || in.gcount() > 0)
            sink.add(std::string_view(block.data(), std::size_t(in.gcount())));
        // Tells a read error from the plain end of the file. It comes before finish, so half a
        // stream does not replace the output.
        if (in.bad()) throw Refused("cannot read " + input_);
        sink.finish();
        return kOk;
    }

private:
    std::string input_, output_, paper_;
};

}  // namespace

std::unique_ptr<Command> makeReport() { return std::make_unique<ReportCommand>(); }
std::unique_ptr<Command> makeRender() { return std::make_unique<RenderCommand>(); }

}  // namespace dk::cli

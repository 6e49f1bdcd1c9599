// SPDX-License-Identifier: MIT
// report: any of the program's printouts, made by its own procedure on the
// headless backend with today's date (the bytes are those the menus
// print), into a PDF, plain text or the raw printer stream; render: a
// printer stream kept in PRN made into a PDF or text.
#include <CLI/CLI.hpp>
#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>

#include "base/values.h"
#include "cli/command.h"
#include "cli/output.h"
#include "cli/selection.h"
#include "cli/store.h"
#include "data/files.h"
#include "frame/directory.h"
#include "frame/globals.h"
#include "menus/procedures.h"
#include "print/render.h"
#include "reports/names.h"
#include "term/headless.h"
#include "term/terminal.h"
#include "ui/runtime.h"

namespace dk::cli {

namespace {

enum class Form { Pdf, Text, Raw };

// What -o asks for: by the file's ending, "-" for text on standard output.
Form formOf(const std::string& output, bool rawAllowed) {
    auto endsWith = [&output](std::string_view tail) {
        return output.size() >= tail.size() && output.compare(output.size() - tail.size(), tail.size(), tail) == 0;
    };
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

std::optional<print::Paper> paperOption(const std::string& given, Form form) {
    if (given.empty()) return std::nullopt;
    const std::optional<print::Paper> p = print::paperNamed(given);
    if (!p) throw UsageError("--paper " + given + ": the paper is a4 or letter");
    if (form != Form::Pdf) throw UsageError("--paper is for a PDF (-o FILE.pdf)");
    return p;
}

void deliverPrintout(Context& cx, const std::string& output, Form form, std::string_view stream,
                     std::string_view title, std::optional<print::Paper> paper) {
    if (form == Form::Raw) return deliver(cx, output, std::string(stream));
    const print::Pages pages = print::layout(stream);
    if (form == Form::Text) return deliver(cx, output, print::toText(pages));
    std::string pdf, error;
    print::PdfOptions options;
    options.paper = paper;
    if (!print::renderPdf(pages, title, pdf, error, options)) throw Refused("cannot make the PDF: " + error);
    deliver(cx, output, pdf);
}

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
        if (list_) {
            for (const ReportName& r : reportNames()) {
                std::string name(r.name);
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
        for (const auto& o : options) {
            if (o.given && !(report->needs & o.need)) throw UsageError("the report " + name_ + " takes no " + o.option);
            if (!o.given && (report->needs & o.need) && o.need != NeedsDates)
                throw UsageError("the report " + name_ + " needs " + o.option);
        }

        Store store(Store::Need::All, cx.dataDir);
        resetGlobals();
        // The selections, in the buffers where the selection dialogs leave them.
        HTF.STARTDATE = dateOption(chosen_.from, "from", *dayNumber(1, 1, kFirstYear));
        HTF.ENDDATE = dateOption(chosen_.to, "to", *dayNumber(12, 31, kLastYear));
        if (HTF.STARTDATE > HTF.ENDDATE) throw UsageError("--from is after --to");
        Str<25> category, owner;
        Str<20> location;
        if (!chosen_.category.empty()) category = chooseCategory(chosen_.category);
        if (!chosen_.location.empty()) location = chooseLocation(chosen_.location);
        if (!chosen_.owner.empty()) owner = chooseOwner(chosen_.owner);
        // A range not given is the one the listed items span, so that the
        // heading says which dates the list covers.
        if ((report->needs & NeedsDates) && (chosen_.from.empty() || chosen_.to.empty())) {
            if (const auto span = datesListed(HTF.STARTDATE, HTF.ENDDATE, category.clip(), location.clip(),
                                              owner.clip())) {
                if (chosen_.from.empty()) HTF.STARTDATE = span->first;
                if (chosen_.to.empty()) HTF.ENDDATE = span->second;
            }
        }
        // The item buffer holds the selections the lists start from.
        if (rin_) {
            HIF.RIN = *rin_;
            ITEMFILE.GET(HIF.AUTONUMBER);
            if (ERRORCODE()) throw UsageError("--rin " + std::to_string(*rin_) + ": no item has that number");
        } else {
            CLEAR(ITEMFILE);
            HIF.ITEMCATEGORY = category;
            HIF.ITEMLOCATION = location;
            HIF.OWNERNAME = owner;
        }

        HeadlessBackend headless;
        const std::time_t now = std::time(nullptr);
        headless.setToday(localDay(now));
        headless.setClock(localClock(now, 0));
        rt().attach(&headless, &headless);
        resetRunTime();
        registerProcedures();
        struct Detach {
            ~Detach() { rt().attach(nullptr); }
        } detach;
        try {
            call(report->procedure);
        } catch (const ScriptExhausted&) {
            throw Refused("the report " + name_ + " stopped to ask for a key");
        }
        deliverPrintout(cx, output_, form, headless.printed, report->name, paper);
        return kOk;
    }

private:
    std::string name_, output_, paper_;
    SelectionArgs chosen_;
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
        const Form form = formOf(output_, false);
        const std::optional<print::Paper> paper = paperOption(paper_, form);
        const std::string path = cx.path(input_);
        std::ifstream in(path, std::ios::binary);
        if (!in) throw Refused("cannot read " + input_);
        const std::string stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) throw Refused("cannot read " + input_);
        std::string title = std::filesystem::path(input_).filename().string();
        deliverPrintout(cx, output_, form, stream, title, paper);
        return kOk;
    }

private:
    std::string input_, output_, paper_;
};

}  // namespace

std::unique_ptr<Command> makeReport() { return std::make_unique<ReportCommand>(); }
std::unique_ptr<Command> makeRender() { return std::make_unique<RenderCommand>(); }

}  // namespace dk::cli

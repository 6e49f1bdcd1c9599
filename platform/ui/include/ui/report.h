// SPDX-License-Identifier: MIT
// Report output. A report definition holds the body length and the
// structures of one printout: the page header, the page footer and the
// details. Each structure is declared the way it stands on paper, one row
// a printed line; a run of '#' is a hole for a field, and each row names
// the fields over its holes, left to right:
//
//     const ReportDef kList =
//         ReportDef(55,
//                   Structure({{esc::PICA, "   STOCK LIST        #####################", {variable("DATE", "@D4")}},
//                              "",
//                              "   Name                      Cost"}),
//                   Structure::blankLines(4))
//             .detail("ITEM", Structure({{"   #########################   ##########",
//                                         {field(HIF.ITEMNAME), field(HIF.ITEMCOST, "@N10.2")}}}))
//             .detail("TOTALS", Structure({{"   Items...#######", {variable("COUNT", "@N7")}}}));
//
// A procedure then opens a Report on the definition and prints it:
//
//     Report rpt(kList, PAGENUMBER, LINENUMBER);
//     rpt.send("\r");
//     rpt["DATE"] = TODAY();
//     rpt.OPEN();
//     rpt.PRINT("ITEM");
//     if (rpt.poll()) return;   // Ctrl+Esc: the report is closed
//     rpt["COUNT"] += 1;
//     rpt.PRINT("TOTALS");
//     rpt.CLOSE();
//
// Printed bytes are the template's bytes (code page 437 and control codes)
// as declared; a structure of n lines advances the paper n line feeds.
// Every line's characters run from column 1 to its last literal or field
// and end in a line feed (one more for each blank line after it) and a
// carriage return; the last printed line has its carriage return before
// its line feeds. What a field shows is never a control code: a stored
// byte below 20 hex (or 7F) prints as a blank.
//
// Pages: OPEN prints the page header. A detail that does not fit in what
// is left of the body first gets the page's fill lines and footer and a
// new page header; CLOSE fills the last page and prints its footer, so
// every page is header, body and footer long. A body length of 0 never
// breaks or fills.
//
// The printer is reached only through the backend. When it refuses bytes
// the printer prompt asks whether to try again or to abandon the report;
// an abandoned report prints nothing more, and poll() tells the procedure
// to finish.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/types.h"
#include "base/values.h"
#include "ui/screen.h"

namespace dk {

// A printer control code (ESC/P). It takes no column.
struct Control {
    std::string_view bytes;
};
namespace esc {
inline constexpr Control PICA{"\x1bP"};       // 10 characters per inch
inline constexpr Control CONDENSED{"\x1bg"};  // 15 characters per inch
}  // namespace esc

// A field laid over a hole of its line.
struct ReportField {
    enum class Kind : std::uint8_t { Bound, BoundPicture, Text, Number };
    Kind kind = Kind::Bound;
    Var source;                      // bound fields
    std::optional<int> width;        // bound strings: the width they are cut to
    std::optional<Picture> picture;  // picture fields and number variables
    std::string name;                // report variables
};

// A bound string field: the source copied, left-aligned and cut or padded
// to the source's width (or to width), refreshed at every print.
ReportField field(Var source);
ReportField field(Var source, int width);
// A bound picture field: the source formatted by the picture at every print.
ReportField field(Var source, std::string_view picture);
// A report string variable, as wide as its hole; blank until assigned.
ReportField variable(std::string_view name);
// A report number or date variable shown in the picture; 0 until assigned.
ReportField variable(std::string_view name, std::string_view picture);

// One line of a structure as declared: a control code, the characters
// from column 1 with a run of '#' for each field, and the fields in the
// order of their holes. Trailing blanks are not printed; a line with
// neither control code nor characters is a blank line.
struct Line {
    std::string_view control;
    std::string_view text;
    std::vector<ReportField> fields;
    Line(const char* t) : text(t) {}  // NOLINT: rows are written as plain strings
    Line(std::string_view t, std::vector<ReportField> f) : text(t), fields(std::move(f)) {}
    Line(Control c, std::string_view t, std::vector<ReportField> f = {})
        : control(c.bytes), text(t), fields(std::move(f)) {}
};

class Structure {
public:
    // The lines in order. Throws std::logic_error when a line's fields do
    // not fit its holes, or when the first line is blank and another is not.
    Structure(std::initializer_list<Line> lines) : Structure(std::vector<Line>(lines)) {}
    explicit Structure(const std::vector<Line>& lines);
    // n blank lines: a carriage return, n line feeds, a carriage return.
    static Structure blankLines(int n);
    // A lone carriage return, which advances no line.
    static Structure carriageReturn();

    // The number of line feeds: how far the structure moves the paper.
    int lineCount() const { return lines_; }
    // The bytes as they print with every hole blank.
    const std::string& bytes() const { return bytes_; }

    struct Hole {
        std::size_t offset = 0;
        int width = 0;
        ReportField field;
    };
    const std::vector<Hole>& holes() const { return holes_; }

private:
    Structure() = default;
    std::string bytes_;
    int lines_ = 0;
    std::vector<Hole> holes_;
};

class ReportDef {
public:
    // bodyLength: the lines for details between header and footer; 0 for
    // a report that never breaks or fills pages.
    ReportDef(int bodyLength, Structure header, Structure footer);
    // A detail structure, printed by name.
    ReportDef& detail(std::string_view name, Structure s);

    int bodyLength() const { return body_; }
    const Structure& header() const { return header_; }
    const Structure& footer() const { return footer_; }
    // Throws std::logic_error for a name the definition does not have.
    const Structure& detail(std::string_view name) const;
    // Every structure: header, footer, then the details.
    std::vector<const Structure*> structures() const;

private:
    int body_;
    Structure header_, footer_;
    std::vector<std::pair<std::string, Structure>> details_;
};

// The value of one report variable.
struct ReportVariable {
    std::string name;
    bool isText = false;
    int decimals = 0;  // number variables: the picture's decimals
    std::string text;
    std::int64_t scaled = 0;
};

class Report {
public:
    // pageNumber, lineNumber: the program's page and line counters, which
    // the report keeps while it prints.
    Report(const ReportDef& def, std::int16_t& pageNumber, std::int16_t& lineNumber);
    // Tells the printer the printout has ended, however it ended.
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // OPEN: lines on page 0, LINENUMBER 1, PAGENUMBER 0, then the page
    // header. Nothing when the report is open.
    void OPEN();
    // PRINT: fills the detail's fields and prints it, after a page break
    // when it does not fit in what is left of the body. Opens the report
    // first when it is not open.
    void PRINT(std::string_view detail);
    // CLOSE: the page footer after the page's fill lines, and the end of
    // the printout; nothing when the report is closed.
    void CLOSE();
    // Sends bytes to the printer as they are (the printer set-up).
    void send(std::string_view bytes);
    // The keyboard poll between printed blocks: reads every waiting key;
    // Ctrl+Esc closes the report. True when the procedure must finish: the
    // user pressed Ctrl+Esc or abandoned the report at the printer prompt.
    bool poll();

    bool isOpen() const { return open_; }
    bool abandoned() const { return abandoned_; }
    int linesOnPage() const { return linesOnPage_; }

    // A report variable: assigned, added to, and read back.
    class Value {
    public:
        Value& operator=(std::string_view cp437);
        template <std::size_t N>
        Value& operator=(const Str<N>& s) {
            return *this = s.view();
        }
        Value& operator=(Money m) { return setScaled(m.cents, 2); }
        template <std::integral T>
        requires(!std::same_as<T, bool>) Value& operator=(T v) { return setScaled(std::int64_t(v), 0); }
        Value& operator+=(Money m) { return addScaled(m.cents, 2); }
        template <std::integral T>
        requires(!std::same_as<T, bool>) Value& operator+=(T v) { return addScaled(std::int64_t(v), 0); }
        // The text of a string variable; the value of a number variable
        // held with its picture's decimals (cents for @N10.2).
        std::string text() const;
        std::int64_t scaled() const;

    private:
        friend class Report;
        explicit Value(ReportVariable& v) : var_(v) {}
        Value& setScaled(std::int64_t v, int decimals);
        Value& addScaled(std::int64_t v, int decimals);
        ReportVariable& var_;
    };
    // Throws std::logic_error for a name no structure of the report has.
    Value operator[](std::string_view name);

private:
    void pageHeader();
    void pageFooter();
    std::string filled(const Structure& s);
    bool write(std::string_view bytes);
    // Tells the printer the printout has ended; a printer that refuses it
    // as a whole gets the printer prompt, as a refused block does.
    void endPrintout();

    const ReportDef& def_;
    std::int16_t& page_;
    std::int16_t& line_;
    bool open_ = false;
    bool abandoned_ = false;
    bool ended_ = false;  // the printer was told the printout ended
    int linesOnPage_ = 0;
    std::vector<ReportVariable> vars_;
    ReportVariable& find(std::string_view name);
};

// The printer prompt: tells the user that the printer did not take what
// was sent (reason: the backend's words, UTF-8, shown whole, wrapped over
// as many lines of the box as it takes) and waits for Enter (try again)
// or Esc (abandon the printout). True to try again. The display is put
// back as it was.
bool printerPrompt(std::string_view reason);

// The reasons the printer prompt has shown since the program started,
// each once, for the end of the program to repeat on standard error.
const std::vector<std::string>& printerReasons();

// The notice of a printout saved in a file because there is no printer:
// the file's name, and any key goes on. The display is put back as it was.
void savedNotice(std::string_view file);

// Text cut into lines of at most width characters, at blanks where it can.
std::vector<std::string> wrapped(std::string_view text, std::size_t width);

}  // namespace dk

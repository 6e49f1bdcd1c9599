// SPDX-License-Identifier: MIT
// The spreadsheet export, written with libxlsxwriter in its constant
// memory mode: each row goes out as it is made, so that the memory taken
// does not grow with the inventory (and text cells are written inline).
#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "base/values.h"
#include "cli/export.h"

namespace dk::cli {

namespace {

struct Book {
    lxw_workbook* wb = nullptr;
    ~Book() {
        // Closed already when it was written; otherwise closed to free it
        // (the scratch file is removed by the caller).
        if (wb) workbook_close(wb);
    }
};

// Column widths in characters: the field's, within reason.
double widthFor(const Column& c) {
    const Kind k = kindOf(c);
    if (k == Kind::Date || k == Kind::Money) return 12;
    if (k == Kind::Number) return 9;
    if (k == Kind::Notes) return 60;
    return double(widthOf(c)) + 2;
}

}  // namespace

bool xlsxExport(const std::string& path, std::string& error, const ItemFilter& keep) {
    lxw_workbook_options options{.constant_memory = LXW_TRUE, .tmpdir = nullptr, .use_zip64 = LXW_TRUE};
    Book book;
    book.wb = workbook_new_opt(path.c_str(), &options);
    if (!book.wb) {
        error = "the spreadsheet could not be begun";
        errno = EIO;
        return false;
    }
    lxw_format* bold = workbook_add_format(book.wb);
    format_set_bold(bold);
    lxw_format* date = workbook_add_format(book.wb);
    format_set_num_format(date, "m/d/yyyy");
    lxw_format* money = workbook_add_format(book.wb);
    format_set_num_format(money, "#,##0.00");
    lxw_format* total = workbook_add_format(book.wb);
    format_set_num_format(total, "#,##0.00");
    format_set_bold(total);

    lxw_worksheet* items = workbook_add_worksheet(book.wb, "Items");
    std::vector<lxw_worksheet*> sheets;
    for (const List& l : lists()) {
        std::string name(l.name);
        name[0] = char(name[0] - 'a' + 'A');
        sheets.push_back(workbook_add_worksheet(book.wb, name.c_str()));
    }
    const auto cols = columns();
    const auto costCol = lxw_col_t(indexOf(*column("cost")));
    for (std::size_t c = 0; c < cols.size(); ++c)
        worksheet_set_column(items, lxw_col_t(c), lxw_col_t(c), widthFor(cols[c]), nullptr);
    worksheet_freeze_panes(items, 1, 0);
    for (std::size_t c = 0; c < cols.size(); ++c)
        worksheet_write_string(items, 0, lxw_col_t(c), std::string(cols[c].name).c_str(), bold);

    // Every value as a cell of its kind; text always as text, so that a
    // name that begins with "=" is no formula.
    lxw_row_t row = 0;
    std::int64_t cents = 0;
    eachItem(HIF.AUTONUMBER, [&](const Item& item) {
        if (keep && !keep(item)) return;
        ++row;
        for (std::size_t c = 0; c < cols.size(); ++c) {
            const Column& col = cols[c];
            const auto at = lxw_col_t(c);
            switch (kindOf(col)) {
            case Kind::Money: {
                const std::int64_t v = numberOf(item, col);
                cents += v;
                worksheet_write_number(items, row, at, double(v) / 100.0, money);
                break;
            }
            case Kind::Date: {
                const auto mdy = calendarDate(Day(numberOf(item, col)));
                // Spreadsheets count days from 1900 (and take 1900 for a leap year):
                // an earlier day stays text.
                if (mdy && (mdy->year > 1900 || (mdy->year == 1900 && mdy->month >= 3))) {
                    lxw_datetime d{
                        .year = mdy->year, .month = mdy->month, .day = mdy->day, .hour = 0, .min = 0, .sec = 0};
                    worksheet_write_datetime(items, row, at, &d, date);
                } else if (numberOf(item, col) != 0) {
                    worksheet_write_string(items, row, at, exportValue(item, col).c_str(), nullptr);
                }
                break;
            }
            default: {
                const std::string v = exportValue(item, col);
                if (!v.empty()) worksheet_write_string(items, row, at, v.c_str(), nullptr);
                break;
            }
            }
        }
    });
    worksheet_autofilter(items, 0, 0, row, lxw_col_t(cols.size() - 1));
    // The total under the costs: a formula, with its value for programs
    // that do not calculate.
    const lxw_row_t totalRow = row + 1;
    worksheet_write_string(items, totalRow, 0, "Total", bold);
    if (row > 0) {
        const std::string letter(1, char('A' + costCol));
        const std::string formula = "=SUM(" + letter + "2:" + letter + std::to_string(row + 1) + ")";
        worksheet_write_formula_num(items, totalRow, costCol, formula.c_str(), total, double(cents) / 100.0);
    } else {
        worksheet_write_number(items, totalRow, costCol, 0, total);
    }

    for (std::size_t l = 0; l < lists().size(); ++l) {
        lxw_worksheet* ws = sheets[l];
        worksheet_set_column(ws, 0, 0, double(lists()[l].width) + 2, nullptr);
        worksheet_write_string(ws, 0, 0, std::string(lists()[l].header).c_str(), bold);
        lxw_row_t r = 0;
        eachEntry(lists()[l],
                  [&](const std::string& n) { worksheet_write_string(ws, ++r, 0, utf8(n).c_str(), nullptr); });
    }
    lxw_workbook* wb = book.wb;
    book.wb = nullptr;
    const lxw_error e = workbook_close(wb);
    if (e != LXW_NO_ERROR) {
        const int saved = errno;
        error = saved ? std::strerror(saved) : lxw_strerror(e);
        errno = saved ? saved : EIO;
        return false;
    }
    return true;
}

}  // namespace dk::cli

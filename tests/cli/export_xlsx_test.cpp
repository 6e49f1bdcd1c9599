// SPDX-License-Identifier: MIT
// export --format xlsx: the spreadsheet as its XML has it and as a
// spreadsheet library (openpyxl) reads it.
#include "cli/support.h"

namespace dk::cli::testing {
namespace {

using ExportXlsxTest = Folder;

// python3 with a script; its standard output, or the reason it failed.
std::string python(const std::string& script, const std::string& dir) {
    const std::string outFile = dir + "/../py-out-" + std::to_string(::getpid());
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, outFile.c_str(), O_WRONLY | O_APPEND, 0600);
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    std::string bin = "/usr/bin/python3", c = "-c", s = script;
    char* argv[] = {bin.data(), c.data(), s.data(), nullptr};
    pid_t pid = -1;
    int status = -1;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv, environ) == 0) waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&fa);
    std::string out = readFile(outFile);
    std::filesystem::remove(outFile);
    return out;
}

TEST_F(ExportXlsxTest, TypedCellsAFrozenHeaderAFilterAndATotal) {
    // A name that a spreadsheet would take for a formula.
    writeFile("f.csv", "name,category,location,owner,purchase_date,cost\n=1+2,KITCHEN,KITCHEN,ANNA,1899-12-31,0.01\n");
    ASSERT_EQ(call({"import", "f.csv"}).status, 0);
    Result r = call({"export", "--format", "xlsx", "-o", "items.xlsx"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // The sheet as written: inline text, dates and costs as styled numbers,
    // the pane, the filter, the formula with its value.
    const std::string xml = python(
        "import zipfile\n"
        "z = zipfile.ZipFile('items.xlsx')\n"
        "print(sorted(n for n in z.namelist() if n.startswith('xl/worksheets/')))\n"
        "s = z.read('xl/worksheets/sheet1.xml').decode()\n"
        "for part in ['<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>',\n"
        "             '<autoFilter ref=\"A1:K6\"/>', '<f>SUM(J2:J6)</f><v>2488.5</v>',\n"
        "             '<c r=\"B6\" t=\"inlineStr\"><is><t>=1+2</t></is></c>',\n"
        "             '<c r=\"I6\" t=\"inlineStr\"><is><t>1899-12-31</t></is></c>']:\n"
        "    print(part in s)\n"
        "print('<sheet name=\"Items\"' in z.read('xl/workbook.xml').decode())\n",
        dir.path());
    EXPECT_EQ(xml,
              "['xl/worksheets/sheet1.xml', 'xl/worksheets/sheet2.xml', 'xl/worksheets/sheet3.xml', "
              "'xl/worksheets/sheet4.xml']\n"
              "True\nTrue\nTrue\nTrue\nTrue\nTrue\n");
    // As a spreadsheet program reads it.
    const std::string read = python(
        "import openpyxl, datetime\n"
        "wb = openpyxl.load_workbook('items.xlsx')\n"
        "print(wb.sheetnames)\n"
        "ws = wb['Items']\n"
        "print(ws.freeze_panes, ws.auto_filter.ref)\n"
        "print([c.value for c in ws[1]])\n"
        "for row in ws.iter_rows(min_row=2, max_row=3):\n"
        "    print([(c.data_type, c.value, c.number_format) for c in row][:2], row[8].value, row[8].number_format,\n"
        "          row[8].is_date, row[9].value, row[9].number_format)\n"
        "print(ws['B6'].data_type, ws['B6'].value, ws['A7'].value, ws['J7'].value)\n"
        "print([r[0].value for r in wb['Owners'].iter_rows()], [r[0].value for r in wb['Locations'].iter_rows()])\n",
        dir.path());
    EXPECT_EQ(read,
              "['Items', 'Categories', 'Locations', 'Owners']\n"
              "A2 A1:K6\n"
              "['rin', 'name', 'model', 'colour', 'serial', 'category', 'location', 'owner', 'purchase_date', 'cost', "
              "'notes']\n"
              "[('s', '1', 'General'), ('s', 'SOFA, 3 SEATS', 'General')] 2021-03-15 00:00:00 m/d/yyyy True 899 "
              "#,##0.00\n"
              "[('s', '2', 'General'), ('s', 'LAPTOP', 'General')] 2023-11-02 00:00:00 m/d/yyyy True 1439.5 "
              "#,##0.00\n"
              "s =1+2 Total =SUM(J2:J6)\n"
              "[\'owner\', \'ANNA\', \'HOUSEHOLD\'] [\'location\', \'KITCHEN\', \'LIVING ROOM\', \'OFFICE\']\n");
    // Not on standard output, and no list of its own.
    EXPECT_EQ(call({"export", "--format", "xlsx"}).status, 2);
    EXPECT_EQ(call({"export", "--format", "xlsx", "--list", "owners", "-o", "o.xlsx"}).status, 2);
}

}  // namespace
}  // namespace dk::cli::testing

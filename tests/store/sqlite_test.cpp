// SPDX-License-Identifier: MIT
// The SQLite door: statements that reset at the end of each use,
// transactions that roll back unless committed, errors that carry SQLite's
// extended code.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "data/testdir.h"
#include "store/sqlite.h"

namespace dk::sql {
namespace {

using testing_support::TestDir;
using testing_support::writeFile;

class SqliteTest : public testing::Test {
protected:
    void SetUp() override {
        db.open(":memory:", Open::Create);
        db.exec("CREATE TABLE t (a INTEGER PRIMARY KEY, b)");
    }
    // The rows of t as "a:b" (b as SQLite prints it, NULL as "-"), in order of a.
    std::string rows() {
        std::string out;
        Statement s(db, "SELECT a, coalesce(b, '-') FROM t ORDER BY a");
        while (s.step()) out += (out.empty() ? "" : " ") + std::to_string(s.int64(0)) + ":" + std::string(s.text(1));
        return out;
    }
    void insert(std::int64_t a, const char* b) {
        Statement(db, "INSERT INTO t VALUES (?1, ?2)").bind(1, a).bindText(2, b).run();
    }

    Connection db;
};

TEST_F(SqliteTest, AKeptStatementReusedInALoopStartsAfreshEachTime) {
    Prepared ins, first;
    for (int i = 1; i <= 3; ++i) {
        Statement s(db, ins, "INSERT INTO t VALUES (?1, ?2)");
        s.bind(1, i);
        if (i == 1) s.bindText(2, "one");  // later uses do not see this binding
        s.run();
    }
    EXPECT_EQ(rows(), "1:one 2:- 3:-");
    // Each use takes only the first row; without the reset the next use
    // would go on to the second.
    for (int i = 0; i < 3; ++i) {
        Statement s(db, first, "SELECT a FROM t ORDER BY a");
        ASSERT_TRUE(s.step());
        EXPECT_EQ(s.int64(0), 1);
    }
    EXPECT_TRUE(ins.ready());
    // reset() within one use does the same.
    Statement s(db, "SELECT a FROM t WHERE a >= ?1 ORDER BY a");
    for (int from : {2, 1, 3}) {
        s.reset();
        s.bind(1, from);
        ASSERT_TRUE(s.step());
        EXPECT_EQ(s.int64(0), from);
    }
}

TEST_F(SqliteTest, AKeptStatementServesOneUseAtATime) {
    Prepared kept;
    Statement a(db, kept, "SELECT a FROM t");
    EXPECT_THROW(Statement(db, kept, "SELECT a FROM t"), std::logic_error);
    Statement moved = std::move(a);
    EXPECT_FALSE(a.active());
    moved = Statement();  // the end of the use
    EXPECT_NO_THROW(Statement(db, kept, "SELECT a FROM t"));
}

TEST_F(SqliteTest, ColumnsComeBackWithTheirTypes) {
    db.exec("CREATE TABLE v (x)");
    Statement ins(db, "INSERT INTO v VALUES (?1)");
    const std::string bytes("a\0b", 3);
    ins.bind(1, -7).run();
    ins.reset();
    ins.bindText(1, "caf\xC3\xA9").run();
    ins.reset();
    ins.bindBlob(1, bytes).run();
    ins.reset();
    ins.bindNull(1).run();
    ins.reset();
    // An empty view is an empty value, not NULL.
    ins.bindBlob(1, std::string_view()).run();
    ins.reset();
    ins.bindText(1, std::string_view()).run();

    Statement s(db, "SELECT x, typeof(x), length(x) FROM v ORDER BY rowid");
    struct Want {
        Type type;
        std::string sqlType;
        std::string bytes;
    };
    const std::vector<Want> want{{Type::Integer, "integer", "-7"}, {Type::Text, "text", "caf\xC3\xA9"},
                                 {Type::Blob, "blob", bytes},      {Type::Null, "null", ""},
                                 {Type::Blob, "blob", ""},         {Type::Text, "text", ""}};
    for (const Want& w : want) {
        ASSERT_TRUE(s.step());
        EXPECT_EQ(s.type(0), w.type) << w.sqlType;
        EXPECT_EQ(s.text(1), w.sqlType);
        EXPECT_EQ(s.blob(0), w.bytes) << w.sqlType;
    }
    EXPECT_FALSE(s.step());
    Statement n(db, "SELECT x FROM v WHERE typeof(x) = 'integer'");
    ASSERT_TRUE(n.step());
    EXPECT_EQ(n.int64(0), -7);
}

// ---- Transactions ---------------------------------------------------------

TEST_F(SqliteTest, ATransactionNotCommittedRollsBack) {
    {
        Transaction t(db, Transaction::Immediate);
        insert(1, "left");
        EXPECT_TRUE(db.inTransaction());
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(rows(), "");

    // An early return.
    auto write = [&](bool finish) {
        Transaction t(db);
        insert(2, "two");
        if (!finish) return;
        t.commit();
    };
    write(false);
    EXPECT_EQ(rows(), "");
    write(true);
    EXPECT_EQ(rows(), "2:two");
}

TEST_F(SqliteTest, AnExceptionLeavingTheScopeRollsBack) {
    insert(1, "kept");
    try {
        Transaction t(db, Transaction::Exclusive);
        insert(2, "lost");
        db.exec("UPDATE t SET b = 'changed'");
        throw std::runtime_error("some failure of the caller's");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(rows(), "1:kept");

    // A failed statement inside: its Error leaves the scope the same way.
    try {
        Transaction t(db, Transaction::Immediate);
        insert(3, "lost");
        insert(1, "again");
        t.commit();
        ADD_FAILURE() << "the duplicate went in";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), SQLITE_CONSTRAINT_PRIMARYKEY);
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(rows(), "1:kept");
}

TEST_F(SqliteTest, ACommitThatFailsStillRollsBack) {
    db.exec("PRAGMA foreign_keys = ON");
    db.exec("CREATE TABLE child (p INTEGER REFERENCES t (a) DEFERRABLE INITIALLY DEFERRED)");
    try {
        Transaction t(db);
        insert(1, "parent");
        db.exec("INSERT INTO child VALUES (99)");  // no such parent: found at COMMIT
        t.commit();
        ADD_FAILURE() << "the commit went through";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), SQLITE_CONSTRAINT_FOREIGNKEY);
    }
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(rows(), "");
}

TEST_F(SqliteTest, ACommittedTransactionStays) {
    {
        Transaction t(db, Transaction::Immediate);
        insert(1, "one");
        insert(2, "two");
        t.commit();
        EXPECT_FALSE(db.inTransaction());
    }
    EXPECT_EQ(rows(), "1:one 2:two");
    // And the connection takes the next one as usual.
    Transaction t(db);
    insert(3, "three");
    t.commit();
    EXPECT_EQ(rows(), "1:one 2:two 3:three");
}

// ---- Errors -----------------------------------------------------------------

struct Failure {
    const char* what;
    std::string sql;
    int code;           // extended
    const char* words;  // in SQLite's message
};
void PrintTo(const Failure& f, std::ostream* os) { *os << f.what; }

class Failing : public SqliteTest, public testing::WithParamInterface<Failure> {};

TEST_P(Failing, TheErrorCarriesTheExtendedCodeAndSqlitesWords) {
    db.exec("CREATE TABLE u (k TEXT UNIQUE, n INTEGER NOT NULL)");
    db.exec("INSERT INTO u VALUES ('x', 1)");
    try {
        Statement s(db, GetParam().sql);
        s.run();
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), GetParam().code);
        EXPECT_EQ(e.primary(), GetParam().code & 0xFF);
        EXPECT_NE(std::string(e.what()).find(GetParam().words), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statements, Failing,
    testing::Values(
        Failure{"unique", "INSERT INTO u VALUES ('x', 2)", SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: u.k"},
        Failure{"notnull", "INSERT INTO u VALUES ('y', NULL)", SQLITE_CONSTRAINT_NOTNULL, "NOT NULL constraint failed"},
        Failure{"syntax", "SELEC 1", SQLITE_ERROR, "syntax error"},
        Failure{"no table", "SELECT * FROM missing", SQLITE_ERROR, "no such table: missing"},
        // A second statement would otherwise be passed over without a word.
        Failure{"two statements", "DELETE FROM u; DROP TABLE u", SQLITE_MISUSE, "more than one statement"}),
    [](const testing::TestParamInfo<Failure>& p) {
        std::string name = p.param.what;
        for (char& c : name)
            if (c == ' ') c = '_';
        return name;
    });

TEST_F(SqliteTest, TheCodesOfWritesAndOfOpening) {
    // A write refused: the step's own code, not a generic one.
    db.exec("PRAGMA query_only = ON");
    try {
        insert(1, "x");
        ADD_FAILURE() << "written";
    } catch (const Error& e) {
        EXPECT_EQ(e.primary(), SQLITE_READONLY);
    }

    TestDir dir;
    Connection missing;
    try {
        missing.open("NOSUCH.DAT", Open::Existing);
        ADD_FAILURE() << "opened";
    } catch (const Error& e) {
        EXPECT_EQ(e.primary(), SQLITE_CANTOPEN);
    }
    EXPECT_FALSE(missing.isOpen());

    // Not a database: SQLite says so at the first read.
    writeFile("JUNK.DAT", std::string(4096, 'J'));
    Connection junk;
    junk.open("JUNK.DAT", Open::Existing);
    try {
        junk.exec("SELECT count(*) FROM sqlite_master");
        ADD_FAILURE() << "read";
    } catch (const Error& e) {
        EXPECT_EQ(e.code(), SQLITE_NOTADB);
        EXPECT_EQ(std::string(e.what()), "file is not a database");
    }
}

}  // namespace
}  // namespace dk::sql

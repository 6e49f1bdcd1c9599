// SPDX-License-Identifier: MIT
// For the tests of the data files: a fresh scratch directory that the test
// works in, and a plain SQLite connection to look into a file beside the
// keyed-file service.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace dk::testing_support {

// Makes a new empty directory and makes it the current one; the old
// current directory comes back and the directory goes when it ends.
class TestDir {
public:
    TestDir() {
        char old[PATH_MAX];
        if (!::getcwd(old, sizeof old)) throw std::runtime_error("getcwd");
        old_ = old;
        std::string tmpl = (std::filesystem::temp_directory_path() / "domustak-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
        path_ = tmpl;
        if (::chdir(path_.c_str()) != 0) throw std::runtime_error("chdir");
    }
    ~TestDir() {
        if (::chdir(old_.c_str()) != 0) std::abort();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string old_, path_;
};

inline void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file under a folder, by its path relative to it, with its bytes.
inline std::map<std::string, std::string> folderTree(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out[std::filesystem::relative(e.path(), folder).string()] = readFile(e.path());
    return out;
}

// A plain connection to a data file (which must not be open in the
// service: the service holds its files exclusively).
class RawDb {
public:
    explicit RawDb(const std::string& name) {
        if (sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + name);
    }
    ~RawDb() { sqlite3_close(db_); }
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs statements; returns "" or SQLite's error message.
    std::string exec(const std::string& sql) {
        char* msg = nullptr;
        int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg);
        std::string out = rc == SQLITE_OK ? "" : (msg ? msg : "error");
        sqlite3_free(msg);
        return out;
    }
    // Every row of a query, its columns joined by '|'.
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string("bad query: ") + sqlite3_errmsg(db_));
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(s); ++i) {
                if (i) row += '|';
                const unsigned char* t = sqlite3_column_text(s, i);
                row.append(t ? reinterpret_cast<const char*>(t) : "", std::size_t(sqlite3_column_bytes(s, i)));
            }
            out.push_back(row);
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) throw std::runtime_error(std::string("query failed: ") + sqlite3_errmsg(db_));
        return out;
    }
    // Runs one statement with text parameters ?1, ?2 ...; "" or the error.
    std::string run(const std::string& sql, const std::vector<std::string>& params) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return sqlite3_errmsg(db_);
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(s, int(i) + 1, params[i].c_str(), -1, SQLITE_TRANSIENT);
        int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? "" : sqlite3_errmsg(db_);
    }
    std::string value(const std::string& sql) {
        auto r = rows(sql);
        return r.empty() ? "" : r.front();
    }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace dk::testing_support

// SPDX-License-Identifier: MIT
// Fuzzes opening a data file: any bytes as THINGS.DAT (a file of every
// field type, three keys and a memo, tests/data/thingsfile.h), in a scratch
// folder of its own. The keyed-file service opens it as start-up does,
// rebuilding its keys when it says they must be, reads every record in
// record order and in the order of every key, and closes it. It must not
// crash or hang, and a file it opens must be whole: every order gives
// each record once.
//
// The seeds (corpus/datafile) are small files of 512-byte pages: a good
// file of five records, the same with its name index's page garbled, and
// a file of our mark with another program's tables; tests/store's
// datafile_corpus_test says what each is.
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "base/fileerrors.h"
#include "data/thingsfile.h"
#include "store/keyedfile.h"

namespace {

using dk::KeyedFile;
using dk::testing_support::BYDATE;
using dk::testing_support::BYNAME;
using dk::testing_support::BYNUM;
using dk::testing_support::kThings;
using dk::testing_support::ThingBuffer;

void check(bool ok) {
    if (!ok) std::abort();
}

// The folder the file is made in, for as long as the process runs; the
// current folder is the caller's again after each input.
class Scratch {
public:
    static Scratch& folder() {
        // Kept to the very end, when the folder goes.
        static Scratch* const s = [] {
            Scratch* made = new Scratch;
            std::atexit([] { std::filesystem::remove_all(folder().path_); });
            return made;
        }();
        return *s;
    }
    void enter() {
        char cwd[PATH_MAX];
        check(::getcwd(cwd, sizeof cwd) != nullptr);
        back_ = cwd;
        check(::chdir(path_.c_str()) == 0);
    }
    void leave() {
        for (const auto& e : std::filesystem::directory_iterator(path_)) std::filesystem::remove_all(e.path());
        check(::chdir(back_.c_str()) == 0);
    }

private:
    Scratch() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "domustak-fuzz-XXXXXX").string();
        check(::mkdtemp(tmpl.data()) != nullptr);
        path_ = tmpl;
    }
    std::string path_, back_;
};

// Reads the file in the order set; every record once.
std::set<long> readAll(KeyedFile& f, long records) {
    std::set<long> seen;
    for (f.NEXT(); dk::ERRORCODE() == 0; f.NEXT()) {
        check(seen.insert(f.POINTER()).second);
        check(long(seen.size()) <= records);
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Scratch& scratch = Scratch::folder();
    scratch.enter();
    if (std::FILE* out = std::fopen(kThings.diskName, "wb")) {
        check(size == 0 || std::fwrite(data, 1, size, out) == size);
        check(std::fclose(out) == 0);
    }
    {
        ThingBuffer b;
        KeyedFile f(kThings, &b.record(), b.NOTE.data());
        f.OPEN();
        if (dk::ERRORCODE() == dk::err::RebuildKeys) f.BUILD();
        check(f.isOpen() == (dk::ERRORCODE() == 0));
        if (f.isOpen()) {
            const long records = f.RECORDS();
            check(dk::ERRORCODE() == 0 && records >= 0);
            f.SET();
            const std::set<long> all = readAll(f, records);
            check(long(all.size()) == records);
            for (const dk::Key* k : {&BYNAME, &BYNUM, &BYDATE}) {
                f.SET(*k);
                check(readAll(f, records) == all);
            }
            for (long pos : all) {
                f.GET(pos);
                check(dk::ERRORCODE() == 0 && f.POINTER() == pos);
            }
        }
        f.CLOSE();
    }
    scratch.leave();
    return 0;
}

// SPDX-License-Identifier: MIT
// Crash safety: a child process adds, changes and deletes records and is
// killed with SIGKILL at random moments; after every kill the file must be
// sound, its keys must agree with its records, and every operation the
// child reported as done must be there.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "data/testdir.h"
#include "data/thingsfile.h"
#include "store/keyedfile.h"

namespace dk {
namespace {

using testing_support::BYDATE;
using testing_support::BYNAME;
using testing_support::BYNUM;
using testing_support::kThings;
using testing_support::TestDir;
using testing_support::ThingBuffer;

// What one record holds.
struct State {
    // The texts are compared at full field width, trailing padding included, because stateOf(Msg)
    // rebuilds them from all 10, 6 and 20 bytes of the fields.
    std::string name, room, note;
    std::int32_t num = 0;
    Day bought = 0;
    std::int64_t cost = 0;
    bool operator==(const State&) const = default;
};
using Content = std::map<long, State>;

// A report from the child: an operation about to be done (with the record
// it writes), or the operation done (with the position it wrote).
struct Msg {
    // Starts at 1, so a zeroed message has none of these kinds.
    enum Kind : std::int32_t { Add = 1, Put, Delete, Done, Failed } kind;
    // The record's number in an announcement, the error code in a Failed message.
    std::int32_t num;
    // In the announcement of an Add pos is 0, since the position is not known until the record is
    // written; the Done message brings it.
    std::int64_t pos, bought, cost;
    char name[10], room[6], note[20];
};
// POSIX writes up to PIPE_BUF bytes to a pipe in one piece, so a kill cannot leave part of a
// message behind. The parent's check for whole messages rests on this.
static_assert(sizeof(Msg) < PIPE_BUF);

State stateOf(const ThingBuffer& b) {
    return {b.NAME.str(), b.ROOM.str(), b.NOTE.str(), b.NUM, b.BOUGHT, b.COST.cents};
}
State stateOf(const Msg& m) {
    return {std::string(m.name, 10), std::string(m.room, 6), std::string(m.note, 20), m.num, m.bought, m.cost};
}

// A short or failed write ends the child at once. _exit skips the exit handlers and stream buffers
// copied from the parent by the fork.
void send(int fd, const Msg& m) {
    if (::write(fd, &m, sizeof m) != ssize_t(sizeof m)) _exit(4);
}

// The child: opens the file and works on it until it is killed.
[[noreturn]] void work(int fd, unsigned seed) {
    ThingBuffer b;
    KeyedFile f(kThings, &b.record(), b.NOTE.data());
    f.OPEN();
    if (ERRORCODE()) {
        Msg m{Msg::Failed, ERRORCODE(), 0, 0, 0, {}, {}, {}};
        send(fd, m);
        _exit(2);
    }
    // Takes up what earlier rounds left: the positions to pick from, and the highest number, so
    // that each new record gets a number above all others.
    std::vector<long> live;
    std::int32_t top = 0;
    f.SET();
    for (f.NEXT(); ERRORCODE() == 0; f.NEXT()) {
        live.push_back(f.POINTER());
        top = std::max(top, b.NUM);
    }
    std::mt19937 random(seed);
    // Few names, some differing only in case and one starting with a byte above ASCII, so that the
    // keys meet equal values, folding and high bytes.
    static const char* const names[] = {"lamp", "LAMP", "tv", "TV STAND", "tva", "chair", "\x80mail", "z"};
    static const char* const rooms[] = {"", "den", "DEN", "attic"};
    for (;;) {
        const unsigned roll = random() % 10;
        Msg m{};
        // Below 150 records the rolls give 5 adds, 3 puts and 2 deletes in 10; from 150 on, 2
        // adds, 6 puts and 2 deletes, so the file stops growing on average. An empty file leaves
        // nothing to change, so it always gets an add.
        const bool add = live.empty() || (live.size() < 150 ? roll < 5 : roll < 2);
        if (add) {
            CLEAR(f);
            b.NUM = ++top;
            m.kind = Msg::Add;
        } else {
            const std::size_t at = random() % live.size();
            f.GET(live[at]);
            if (ERRORCODE()) {
                Msg e{Msg::Failed, ERRORCODE(), live[at], 0, 0, {}, {}, {}};
                send(fd, e);
                _exit(3);
            }
            m.kind = roll < 8 ? Msg::Put : Msg::Delete;
            m.pos = live[at];
            if (m.kind == Msg::Delete) live.erase(live.begin() + std::ptrdiff_t(at));
        }
        if (m.kind != Msg::Delete) {
            b.NAME = names[random() % std::size(names)];
            b.ROOM = rooms[random() % std::size(rooms)];
            b.BOUGHT = Day(random() % 3) * 1000;
            b.COST = Money(std::int64_t(random() % 100000));
            b.NOTE = "note " + std::to_string(random());
        }
        m.num = b.NUM;
        m.bought = b.BOUGHT;
        m.cost = b.COST.cents;
        std::memcpy(m.name, b.NAME.data(), 10);
        std::memcpy(m.room, b.ROOM.data(), 6);
        std::memcpy(m.note, b.NOTE.data(), 20);
        // Announced before the work starts. Were it sent afterwards, a kill in between could leave
        // a change in the file that the parent knows nothing of.
        send(fd, m);
        if (m.kind == Msg::Add) f.ADD();
        if (m.kind == Msg::Put) f.PUT();
        if (m.kind == Msg::Delete) f.DELETE();
        if (ERRORCODE()) {
            Msg e{Msg::Failed, ERRORCODE(), m.pos, 0, 0, {}, {}, {}};
            send(fd, e);
            _exit(3);
        }
        // The position comes from the file where it has a current record, as after an add;
        // otherwise the announced one is used.
        Msg done{Msg::Done, 0, f.POINTER() ? f.POINTER() : m.pos, 0, 0, {}, {}, {}};
        if (m.kind == Msg::Add) live.push_back(f.POINTER());
        send(fd, done);
    }
}

// Folds ASCII letters alone: "lamp" becomes "LAMP", while a byte such as \x80 stays as it is.
std::string folded(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 32);
    return out;
}

// The record positions in the order a key must give them.
std::vector<long> expectedOrder(const Content& c, const Key& k) {
    // One row shape serves all three keys; parts a key does not use are equal in every row. The
    // position comes last, so records with equal key values are expected in order of position.
    std::vector<std::tuple<std::int64_t, std::string, std::string, long>> rows;
    for (const auto& [pos, s] : c) {
        if (&k == &BYNAME) rows.emplace_back(0, folded(s.name), folded(s.room), pos);
        if (&k == &BYNUM) rows.emplace_back(s.num, "", "", pos);
        if (&k == &BYDATE) rows.emplace_back(s.bought, folded(s.name), "", pos);
    }
    std::sort(rows.begin(), rows.end());
    std::vector<long> out;
    for (const auto& r : rows) out.push_back(std::get<3>(r));
    return out;
}

// Gives the first column of the first row, copied before the statement is finalized. A statement
// that fails or finds no row gives "?", which matches neither "ok" nor "0".
std::string one(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    std::string v = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "?";
    sqlite3_finalize(s);
    return v;
}

TEST(CrashSafety, EveryReportedOperationSurvivesAKill) {
    TestDir dir;
    ThingBuffer b;
    KeyedFile f(kThings, &b.record(), b.NOTE.data());
    f.CREATE();
    ASSERT_EQ(ERRORCODE(), 0) << ERROR();
    // Closed before the fork, as an SQLite connection must not be carried into a child process.
    f.CLOSE();

    Content model;
    // The fixed seed repeats the choices from run to run, but where a kill lands still depends on
    // timing.
    std::mt19937 random(20240611);
    const int kRounds = 100;
    int inFlightDone = 0, inFlightLost = 0, reported = 0, awaited = 0;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            // The child draws its seed from its own copy of the generator. The parent's copy does
            // not move with it, but its later draws give the next round another seed.
            work(fds[1], unsigned(random()));
        }
        ::close(fds[1]);

        // Kill it at a random moment: now and then while it starts, else
        // after a random number of reported operations, in the middle of
        // the next ones.
        const int target = random() % 6 == 0 ? 0 : int(random() % 30) + 1;
        awaited += target;
        std::string bytes;
        auto countDone = [&] {
            int done = 0;
            // A read may end inside a message, so a partial one at the end waits for the next
            // read. Failed counts too, as no more reports follow it.
            for (std::size_t at = 0; at + sizeof(Msg) <= bytes.size(); at += sizeof(Msg)) {
                Msg m;
                std::memcpy(&m, bytes.data() + at, sizeof m);
                done += m.kind == Msg::Done || m.kind == Msg::Failed ? 1 : 0;
            }
            return done;
        };
        if (target == 0) {
            ::usleep(useconds_t(random() % 8000));
        } else {
            while (countDone() < target) {
                char chunk[4096];
                ssize_t n = ::read(fds[0], chunk, sizeof chunk);
                if (n <= 0) break;  // the child ended by itself
                bytes.append(chunk, std::size_t(n));
            }
            ::usleep(useconds_t(random() % 1500));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Messages written before the kill are still in the pipe. With the child dead and the
        // parent's write end closed, reading ends once they are taken.
        for (;;) {
            char chunk[4096];
            ssize_t n = ::read(fds[0], chunk, sizeof chunk);
            if (n <= 0) break;
            bytes.append(chunk, std::size_t(n));
        }
        ::close(fds[0]);
        ASSERT_EQ(bytes.size() % sizeof(Msg), 0u);

        // What the child reported, applied to the model; the last operation
        // may have been cut off before or after its commit.
        std::optional<Msg> pending;
        // An announcement waits in pending until its Done arrives, which supplies the position
        // while pending supplies the contents. One still waiting at the end is the operation the
        // kill cut off.
        for (std::size_t at = 0; at < bytes.size(); at += sizeof(Msg)) {
            Msg m;
            std::memcpy(&m, bytes.data() + at, sizeof m);
            ASSERT_NE(m.kind, Msg::Failed) << "the child failed with error " << m.num;
            if (m.kind != Msg::Done) {
                pending = m;
                continue;
            }
            ASSERT_TRUE(pending.has_value());
            if (pending->kind == Msg::Delete)
                model.erase(long(m.pos));
            else
                model[long(m.pos)] = stateOf(*pending);
            pending.reset();
            ++reported;
        }

        f.OPEN();
        ASSERT_EQ(ERRORCODE(), 0) << ERROR();
        EXPECT_EQ(one(f.handle(), "PRAGMA integrity_check"), "ok");
        // No position may be both free and in use, and the next check allows no memo without its
        // record.
        EXPECT_EQ(one(f.handle(), "SELECT count(*) FROM freeslot WHERE pos IN (SELECT pos FROM things)"), "0");
        EXPECT_EQ(one(f.handle(), "SELECT count(*) FROM memo WHERE pos NOT IN (SELECT pos FROM things)"), "0");
        Content file;
        f.SET();
        for (f.NEXT(); ERRORCODE() == 0; f.NEXT()) file[f.POINTER()] = stateOf(b);

        // A file that differs from the model must hold the cut-off operation whole. If they agree,
        // it is taken as never done.
        if (pending && file != model) {
            Content after = model;
            if (pending->kind == Msg::Delete) {
                after.erase(long(pending->pos));
            } else if (pending->kind == Msg::Put) {
                after[long(pending->pos)] = stateOf(*pending);
            } else {
                // The position of a cut-off add was never reported, so it is taken from the file:
                // a position the model lacks must hold exactly the announced contents.
                for (const auto& [pos, s] : file)
                    if (!model.count(pos)) after[pos] = stateOf(*pending);
            }
            EXPECT_EQ(file, after) << "the cut-off operation is neither there nor absent";
            model = after;
            ++inFlightDone;
        } else if (pending) {
            ++inFlightLost;
        }
        // Stops the test here, since later rounds build on this model.
        ASSERT_EQ(file, model);
        for (const Key* k : {&BYNAME, &BYNUM, &BYDATE}) {
            std::vector<long> order;
            f.SET(*k);
            for (f.NEXT(); ERRORCODE() == 0; f.NEXT()) order.push_back(f.POINTER());
            EXPECT_EQ(order, expectedOrder(model, *k)) << k->def().name;
        }
        f.CLOSE();
    }
    // Each round waits for its target of reports, so a smaller total means that a child ended
    // early and the kills tested less than intended.
    EXPECT_GE(reported, awaited);
    std::printf("%d kills, %d operations reported, the one cut off done/not done: %d/%d, %zu records left\n", kRounds,
                reported, inFlightDone, inFlightLost, model.size());
}

}  // namespace
}  // namespace dk

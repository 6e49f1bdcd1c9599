// SPDX-License-Identifier: MIT
// The talk with the scheduler runs on a thread of its own, watched from
// the program's thread: every tenth of a second the watcher asks the
// keyboard and the clock, and to give up it shuts the connection's socket,
// which ends whatever libcups was waiting for at once. So the program
// never waits on the spooler longer than the limit of one call, nor at all
// once the user gives up, however libcups waits inside.
#include "print/spooler.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "print/waiting.h"

namespace dk::print {

namespace {

constexpr auto kAskEvery = std::chrono::milliseconds(100);
constexpr std::size_t kChunk = 64 * 1024;
// A job given up is withdrawn within this.
constexpr double kCancelSeconds = 2;

using Clock = std::chrono::steady_clock;

// One conversation with the scheduler: the talking thread's side.
class Conversation {
public:
    explicit Conversation(double limit) : limit_(limit) { step(); }

    // A call of libcups starts: its time limit starts with it.
    void step() { stepStarted_ = Clock::now().time_since_epoch().count(); }
    bool stopping() const { return stopping_.load(); }

    // Connects to the scheduler CUPS names (CUPS_SERVER, client.conf, the
    // local socket), read afresh for each conversation. Null when there is
    // none to connect to.
    http_t* connect() {
        cupsSetServer(nullptr);
        step();
        http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                    int(limit_ * 1000), &cancel_);
        if (!http) return nullptr;
        const std::lock_guard<std::mutex> held(lock_);
        http_ = http;
        if (stopping_) ::shutdown(httpGetFd(http_), SHUT_RDWR);
        // libcups comes back to ask whether to go on waiting.
        httpSetTimeout(http_, 0.1, &Conversation::goOn, this);
        return http_;
    }
    void close() {
        http_t* http = nullptr;
        {
            const std::lock_guard<std::mutex> held(lock_);
            std::swap(http, http_);
        }
        if (http) httpClose(http);
    }

    // The watcher's side.
    bool overdue() const {
        const Clock::duration since = Clock::now().time_since_epoch() - Clock::duration(stepStarted_.load());
        return since > std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit_));
    }
    void stop() {
        const std::lock_guard<std::mutex> held(lock_);
        stopping_ = true;
        cancel_ = 1;
        if (http_) ::shutdown(httpGetFd(http_), SHUT_RDWR);
    }
    double limit() const { return limit_; }

private:
    static int goOn(http_t*, void* self) { return static_cast<Conversation*>(self)->stopping() ? 0 : 1; }

    double limit_;
    std::atomic<Clock::rep> stepStarted_{0};
    std::atomic<bool> stopping_{false};
    int cancel_ = 0;  // read by httpConnect2 while it connects
    std::mutex lock_;
    http_t* http_ = nullptr;
};

enum class Ended { Done, GaveUp, TimedOut };

// Runs talk on a thread of its own and waits for it, asking giveUp and
// the clock every tenth of a second.
Ended converse(double limit, const std::function<bool()>& giveUp, const std::function<void(Conversation&)>& talk) {
    Conversation c(limit);
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread talker([&] {
        talk(c);
        c.close();
        const std::lock_guard<std::mutex> held(m);
        done = true;
        cv.notify_one();
    });
    Ended ended = Ended::Done;
    for (;;) {
        {
            std::unique_lock<std::mutex> l(m);
            if (cv.wait_for(l, kAskEvery, [&] { return done; })) break;
        }
        if (giveUp && giveUp())
            ended = Ended::GaveUp;
        else if (c.overdue())
            ended = Ended::TimedOut;
        else
            continue;
        c.stop();
        break;
    }
    talker.join();
    return ended;
}

std::string cupsSays() {
    const char* said = cupsLastErrorString();
    return said && *said ? said : "status " + std::to_string(int(cupsLastError()));
}

struct Dest {
    cups_dest_t* dest = nullptr;
    cups_dinfo_t* info = nullptr;
    ~Dest() {
        if (info) cupsFreeDestInfo(info);
        if (dest) cupsFreeDests(1, dest);
    }
};

}  // namespace

SpoolResult spool(std::string_view pdf, std::string_view title, const std::function<bool()>& giveUp) {
    SpoolResult r;
    int job = 0;
    const std::string name(title);
    const double limit = waitSeconds("DOMUSTAK_SPOOLER_TIMEOUT");
    const Ended ended = converse(limit, giveUp, [&](Conversation& c) {
        auto refused = [&](const std::string& why) {
            r.kind = SpoolResult::Refused;
            r.reason = why;
        };
        http_t* http = c.connect();
        if (!http || c.stopping()) return;  // no scheduler: no spooler
        Dest d;
        c.step();
        d.dest = cupsGetNamedDest(http, nullptr, nullptr);
        if (c.stopping()) return;
        if (!d.dest) {
            // A destination named by LPDEST or PRINTER that the spooler does
            // not have is a refusal; no destination at all is no spooler.
            const char* named = std::getenv("LPDEST");
            if (!named || !*named) named = std::getenv("PRINTER");
            if (named && *named) {
                r.destination = named;
                refused("the print spooler has no printer " + r.destination + " (" + cupsSays() + ")");
            }
            return;
        }
        r.destination = d.dest->name;
        c.step();
        d.info = cupsCopyDestInfo(http, d.dest);
        if (c.stopping()) return;
        if (!d.info) return refused("the printer " + r.destination + " does not answer (" + cupsSays() + ")");
        c.step();
        if (cupsCreateDestJob(http, d.dest, d.info, &job, name.c_str(), 0, nullptr) > IPP_STATUS_OK_CONFLICTING ||
            job <= 0)
            return refused("the printer " + r.destination + " took no job: " + cupsSays());
        if (c.stopping()) return;
        c.step();
        if (cupsStartDestDocument(http, d.dest, d.info, job, name.c_str(), CUPS_FORMAT_PDF, 0, nullptr, 1) !=
            HTTP_STATUS_CONTINUE)
            return refused("the printer " + r.destination + " took no document: " + cupsSays());
        for (std::size_t at = 0; at < pdf.size(); at += kChunk) {
            if (c.stopping()) return;
            c.step();
            if (cupsWriteRequestData(http, pdf.data() + at, std::min(kChunk, pdf.size() - at)) !=
                HTTP_STATUS_CONTINUE)
                return refused("the printout could not be sent to " + r.destination + ": " + cupsSays());
        }
        c.step();
        if (cupsFinishDestDocument(http, d.dest, d.info) > IPP_STATUS_OK_CONFLICTING)
            return refused("the printer " + r.destination + " did not take the printout: " + cupsSays());
        if (!c.stopping()) r.kind = SpoolResult::Printed;
    });
    if (ended == Ended::Done) return r;
    if (ended == Ended::TimedOut) {
        r.kind = SpoolResult::Refused;
        r.reason = "the print spooler did not answer in " + secondsText(limit);
        return r;
    }
    // Given up: a job begun is withdrawn, over a connection of its own.
    r.kind = SpoolResult::GivenUp;
    if (job > 0) {
        const std::string dest = r.destination;
        converse(kCancelSeconds, nullptr, [&](Conversation& c) {
            if (http_t* http = c.connect()) cupsCancelJob2(http, dest.c_str(), job, 0);
        });
    }
    return r;
}

std::optional<std::string> spoolerDestination() {
    std::optional<std::string> found;
    const Ended ended = converse(waitSeconds("DOMUSTAK_SPOOLER_TIMEOUT"), nullptr, [&](Conversation& c) {
        http_t* http = c.connect();
        if (!http) return;
        if (cups_dest_t* dest = cupsGetNamedDest(http, nullptr, nullptr)) {
            found = dest->name;
            cupsFreeDests(1, dest);
        }
    });
    if (ended != Ended::Done) return std::nullopt;
    return found;
}

}  // namespace dk::print

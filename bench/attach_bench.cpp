// SPDX-License-Identifier: MIT
// Attaching photos: COUNT files of SIZE MB each (default 1,000 of 3 MB)
// attached one by one to items, as `domustak-cli attach` does it (the
// checks, the copy into the store hashed on the way and synced, the rename
// and the folder's sync, the link added in ITEMDOCS), beside the bare work
// of a durable copy of the same bytes in the same run: nettle's SHA-256,
// write, fsync, rename and the folder's fsync, nothing else.
//
//   build/bench/attach_bench [COUNT [SIZE_MB]]     e.g. attach_bench 50 1
//
// It works in a scratch folder under the system's temporary folder and
// removes it at the end; the store and the bare copies need COUNT x SIZE
// MB each on that disk.
#include <fcntl.h>
#include <nettle/sha2.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "attachments/links.h"
#include "attachments/store.h"
#include "bench/bench_support.h"

namespace fs = std::filesystem;
using namespace dk;

namespace {

// A photo's bytes: a JPEG's first marker, then noise (which a JPEG's data
// is, as far as a copy can tell), different in each.
void writePhoto(const std::string& path, const std::string& noise, int n) {
    std::string bytes = noise;
    bytes[0] = '\xFF', bytes[1] = '\xD8', bytes[2] = '\xFF';
    std::memcpy(&bytes[4], &n, sizeof n);
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// The bare durable copy.
void bareCopy(const std::string& from, const std::string& folder, int n) {
    const int in = ::open(from.c_str(), O_RDONLY);
    const std::string part = folder + "/part", to = folder + "/" + std::to_string(n) + ".jpg";
    const int out = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (in < 0 || out < 0) bench::die("bare copy: cannot open");
    sha256_ctx ctx;
    sha256_init(&ctx);
    std::vector<char> buf(1 << 20);
    for (;;) {
        const ssize_t r = ::read(in, buf.data(), buf.size());
        if (r < 0) bench::die("bare copy: read");
        if (r == 0) break;
        sha256_update(&ctx, std::size_t(r), reinterpret_cast<const std::uint8_t*>(buf.data()));
        if (::write(out, buf.data(), std::size_t(r)) != r) bench::die("bare copy: write");
    }
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    if (::fsync(out) != 0 || ::close(out) != 0) bench::die("bare copy: fsync");
    ::close(in);
    if (::rename(part.c_str(), to.c_str()) != 0) bench::die("bare copy: rename");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir < 0 || ::fsync(dir) != 0) bench::die("bare copy: fsync of the folder");
    ::close(dir);
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
    const double megabytes = argc > 2 ? std::atof(argv[2]) : 3;
    if (count < 1 || megabytes <= 0 || megabytes > 100) bench::die("usage: attach_bench [COUNT [SIZE_MB]]");
    const std::size_t size = std::size_t(megabytes * 1e6);

    std::string tmpl = (fs::temp_directory_path() / "domustak-attach-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) bench::die("mkdtemp");
    const fs::path root = tmpl;
    fs::current_path(root);
    for (KeyedFile* f : dataFiles()) f->CREATE();
    const int items = std::max(1, count / 4);
    for (int rin = 1; rin <= items; ++rin) {
        ITEMFILE.CLEAR();
        HIF.RIN = rin;
        HIF.ITEMNAME = "ITEM " + std::to_string(rin);
        ITEMFILE.ADD();
        if (ERRORCODE()) bench::die("cannot add an item: " + ERROR());
    }
    fs::create_directory("bare");

    std::string noise(size, '\0');
    std::mt19937_64 random(7);
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const std::uint64_t v = random();
        std::memcpy(&noise[i], &v, 8);
    }

    std::vector<double> attachTimes, bareTimes;
    for (int n = 0; n < count; ++n) {
        writePhoto("photo.jpg", noise, n);
        bareTimes.push_back(bench::secondsOf([&] { bareCopy("photo.jpg", "bare", n); }));
        attachTimes.push_back(
            bench::secondsOf([&] { attach::attachFiles(n % items + 1, {{.path = "photo.jpg"}}, 80000); }));
        fs::remove("photo.jpg");
    }
    double attachTotal = 0, bareTotal = 0;
    for (double t : attachTimes) attachTotal += t;
    for (double t : bareTimes) bareTotal += t;
    const double mb = count * megabytes;
    std::printf("%d photos of %.1f MB attached to %d items (%.0f MB)\n\n", count, megabytes, items, mb);
    std::printf("%-34s %12s %12s %10s\n", "", "total", "median each", "MB/s");
    std::printf("%-34s %12s %12s %10.0f\n", "attach (store and link)", bench::shownTime(attachTotal).c_str(),
                bench::shownTime(bench::median(attachTimes)).c_str(), mb / attachTotal);
    std::printf("%-34s %12s %12s %10.0f\n", "bare: SHA-256, write, fsync, rename", bench::shownTime(bareTotal).c_str(),
                bench::shownTime(bench::median(bareTimes)).c_str(), mb / bareTotal);
    std::printf("\nattach / bare: %.2f\n", attachTotal / bareTotal);

    attach::closeLinks();
    closeDataFiles();
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(root);
    return 0;
}

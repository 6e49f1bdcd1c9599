// SPDX-License-Identifier: MIT
// The claim pack of N items (default 1,000) with two photos of some 3 MB
// each: its time and peak memory, beside the same cairo calls made
// directly over the same pictures (read the file, decode at the drawn
// size, attach the JPEG data, paint, one page an item), and the pack's
// peak memory at a tenth of the items, which shows that it does not grow
// with them. Each side runs in a child of its own, whose peak resident
// size the system reports; the PDFs go to a counter, not the disk.
//
//   build/bench/claim_bench [N]
#include <cairo-pdf.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "bench_support.h"
#include "claim/pack.h"

namespace {

using namespace dk;
using namespace dk::bench;
namespace fs = std::filesystem;

// A photo of noise over gradients, at least `bytes` long as a JPEG.
std::string makePhoto(const std::string& path, std::size_t bytes, unsigned seed) {
    // A fixed seed gives the same picture on every run, while the different seeds used for the two
    // photos keep their contents apart.
    std::mt19937 r(seed);
    // The width grows by 200 until the JPEG reaches the wanted length, so the first try is 1600 by
    // 1200 and the next 1800 by 1350. Nothing else ends the loop.
    for (int w = 1600;; w += 200) {
        const int h = w * 3 / 4;
        std::vector<unsigned char> px(std::size_t(w) * h * 3);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                unsigned char* p = &px[(std::size_t(y) * w + x) * 3];
                // The gradient runs from 0 to 254 and the noise flips its low six bits; blue is
                // noise alone. Noise compresses badly, which is what brings the file to its length
                // at a moderate picture size.
                p[0] = (unsigned char)(x * 255 / w ^ (r() & 63));
                p[1] = (unsigned char)(y * 255 / h ^ (r() & 63));
                p[2] = (unsigned char)(r() & 255);
            }
        tjhandle tj = tjInitCompress();
        // With a null buffer and size 0, TurboJPEG allocates the output itself, so it has to be
        // released with tjFree on both ways out of the loop round.
        unsigned char* out = nullptr;
        unsigned long size = 0;
        tjCompress2(tj, px.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 92, 0);
        tjDestroy(tj);
        if (size >= bytes) {
            // The stream is a temporary: it closes at the end of this statement, so the file is
            // complete before its size is asked for.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<char*>(out), std::streamsize(size));
            tjFree(out);
            return path;
        }
        tjFree(out);
    }
}

// Gives a source that makes its items one at a time and keeps none, so the benchmark's own data
// does not grow with n. The paths are captured by copy and outlive the arguments.
claim::Items itemsOf(long n, const std::string& a, const std::string& b) {
    return [=](const claim::Each& each) {
        // Seeded inside the source, so each call of it yields the same items with the same models,
        // serial numbers and costs.
        std::mt19937 r(7);
        const long rooms = std::size(kRoomNames);
        // Items come grouped by room. With 8 rooms, room 0 gives i = 0, 8, 16 and room 1 gives 1,
        // 9, 17, so every i below n comes exactly once.
        for (long room = 0; room < rooms; ++room)
            for (long i = room; i < n; i += rooms) {
                claim::Item it{.rin = std::int32_t(i + 1),
                               .name = "ITEM " + std::to_string(i + 1),
                               .model = "MODEL " + std::to_string(r() % 1000),
                               .colour = "GREY",
                               .serial = "SN-" + std::to_string(r()),
                               .category = kCategoryNames[i % std::size(kCategoryNames)],
                               .location = kRoomNames[room],
                               .owner = kOwnerNames[i % std::size(kOwnerNames)],
                               .purchased = "03/01/2024",
                               .notes = "Bought new, kept in its box.",
                               .cents = std::int64_t(r() % 500000)};
                // Every item names the same two files, by path and size; the picture bytes are not
                // held here.
                it.evidence.push_back({.seq = 1,
                                       .kind = claim::Kind::Photo,
                                       .caption = "Front",
                                       .name = "front.jpg",
                                       .size = std::int64_t(fs::file_size(a)),
                                       .path = a});
                it.evidence.push_back({.seq = 2,
                                       .kind = claim::Kind::Photo,
                                       .caption = "Back",
                                       .name = "back.jpg",
                                       .size = std::int64_t(fs::file_size(b)),
                                       .path = b});
                each(it);
            }
    };
}

// Cairo's write callback for the direct run: closure points to the caller's byte total, and the
// data itself is dropped.
cairo_status_t count(void* closure, const unsigned char*, unsigned int length) {
    *static_cast<std::uint64_t*>(closure) += length;
    return CAIRO_STATUS_SUCCESS;
}

// The pack into a counter.
void pack(long n, const std::string& a, const std::string& b) {
    std::uint64_t bytes = 0;
    claim::PackInfo info{.household = "The Benchmarks", .policy = "B-1", .made = "today", .selection = "all items"};
    // Letter is 612 by 792 points, the page size the direct cairo run uses too.
    info.paper = print::Paper::Letter;
    claim::Totals totals;
    std::string error;
    const bool ok = claim::writePdf(
        itemsOf(n, a, b), info,
        [&](std::string_view s) {
            bytes += s.size();
            return true;
        },
        totals, error);
    if (!ok) die(error);
    std::fprintf(stderr, "  pack of %ld items: %lld pages, %.1f MB\n", n, (long long)totals.pages, double(bytes) / 1e6);
}

// The same pictures drawn with cairo alone: for every item a page with
// its two photos, each read, decoded at the size drawn and embedded as
// its JPEG data, and one line of text.
void bare(long n, const std::string& a, const std::string& b) {
    std::uint64_t bytes = 0;
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(count, &bytes, 612, 792);
    cairo_t* cr = cairo_create(pdf);
    tjhandle tj = tjInitDecompress();
    for (long i = 0; i < n; ++i) {
        cairo_move_to(cr, 54, 90);
        cairo_show_text(cr, ("ITEM " + std::to_string(i + 1)).c_str());
        int slot = 0;
        for (const std::string& path : {a, b}) {
            std::ifstream in(path, std::ios::binary);
            const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Allocated with malloc because cairo later releases it with std::free.
            auto* data = static_cast<unsigned char*>(std::malloc(s.size()));
            std::memcpy(data, s.data(), s.size());
            int w = 0, h = 0, sub = 0, cs = 0;
            tjDecompressHeader3(tj, data, s.size(), &w, &h, &sub, &cs);
            // The same scale as the pack's: the longer side at 150 dpi of the box.
            const int wanted = 252 * 150 / 72;
            int count = 0;
            const tjscalingfactor* f = tjGetScalingFactors(&count);
            // Picks the smallest decoding scale whose longer side is still at least 525 pixels
            // (252 * 150 / 72). For a 1600 by 1200 photo, 3/8 gives 600 and 1/4 only 400, so it is
            // decoded at 600 by 450. If no scale fits, the full size stays.
            int sw = w, sh = h, best = std::max(w, h);
            for (int k = 0; k < count; ++k)
                if (int side = TJSCALED(std::max(w, h), f[k]); side >= wanted && side < best) {
                    best = side;
                    sw = TJSCALED(w, f[k]);
                    sh = TJSCALED(h, f[k]);
                }
            cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sw, sh);
            // RGB24 takes four bytes a pixel, stored as blue, green, red and an unused one on a
            // little-endian machine, hence BGRX. The row length must be cairo's own stride.
            tjDecompress2(tj, data, s.size(), cairo_image_surface_get_data(img), sw,
                          cairo_image_surface_get_stride(img), sh, TJPF_BGRX, TJFLAG_FASTDCT);
            // Cairo has to be told that the pixels were written behind its back.
            cairo_surface_mark_dirty(img);
            // The PDF surface can then embed the JPEG bytes instead of compressing the pixels
            // again. Cairo now owns data and frees it when the surface is done with it.
            cairo_surface_set_mime_data(img, CAIRO_MIME_TYPE_JPEG, data, s.size(), std::free, data);
            cairo_save(cr);
            cairo_translate(cr, 54 + slot * 258, 120);
            // Both axes are scaled by the width, which keeps the proportions: 600 by 450 becomes
            // 252 by 189 points. The slots start at x = 54 and 312, leaving 6 points between them.
            cairo_scale(cr, 252.0 / sw, 252.0 / sw);
            cairo_set_source_surface(cr, img, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(img);
            ++slot;
        }
        cairo_show_page(cr);
    }
    tjDestroy(tj);
    cairo_destroy(cr);
    // Finishing writes the rest of the PDF through count, so it must come before bytes is printed
    // and while bytes still exists.
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
    std::fprintf(stderr, "  cairo alone, %ld items: %.1f MB\n", n, double(bytes) / 1e6);
}

struct Run {
    double seconds;
    double peakMiB;
};
// Runs the work in a forked child and waits for it, so runs never overlap. The child begins with
// the parent's resident pages, so memory the parent holds at this point counts in the peak.
Run inChild(const std::function<void()>& work) {
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        work();
        std::fflush(stderr);
        // _exit skips the stdio buffers inherited from the parent; a normal exit could print the
        // parent's pending heading a second time.
        _exit(0);
    }
    int status = 0;
    struct rusage ru {};
    // wait4 reports the usage of this one child, where a total over all children would carry over
    // the largest earlier peak.
    wait4(pid, &status, 0, &ru);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) die("a run failed");
    // Linux gives ru_maxrss in KiB. The time includes the fork and the child's exit.
    return {std::chrono::duration<double>(Clock::now() - t0).count(), double(ru.ru_maxrss) / 1024};
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::atol(argv[1]) : 1000;
    // The small run takes n / 10 items, so this keeps it at one or more. An argument that is not a
    // number reads as 0 and is refused here as well.
    if (n < 10) die("the number of items is at least 10");
    const fs::path dir = fs::temp_directory_path() / ("claim-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string a = makePhoto((dir / "a.jpg").string(), 3'000'000, 1);
    const std::string b = makePhoto((dir / "b.jpg").string(), 3'000'000, 2);
    std::printf("claim pack of %ld items with two photos each (%.1f MB and %.1f MB)\n\n", n,
                double(fs::file_size(a)) / 1e6, double(fs::file_size(b)) / 1e6);

    const Run small = inChild([&] { pack(n / 10, a, b); });
    const Run full = inChild([&] { pack(n, a, b); });
    const Run direct = inChild([&] { bare(n, a, b); });
    // The children read the photos by path, so the directory can go only after the last run.
    fs::remove_all(dir);

    std::printf("%-34s %12s %12s\n", "", "time", "peak memory");
    std::printf("%-34s %12s %9.1f MiB\n", ("pack, " + std::to_string(n / 10) + " items").c_str(),
                shownTime(small.seconds).c_str(), small.peakMiB);
    std::printf("%-34s %12s %9.1f MiB\n", ("pack, " + std::to_string(n) + " items").c_str(),
                shownTime(full.seconds).c_str(), full.peakMiB);
    std::printf("%-34s %12s %9.1f MiB\n", ("cairo alone, " + std::to_string(n) + " items").c_str(),
                shownTime(direct.seconds).c_str(), direct.peakMiB);
    // The goals are printed for the reader to compare; missing one does not change the exit
    // status.
    std::printf("\npack / cairo alone: %.2fx the time (goal: within 1.5x)\n", full.seconds / direct.seconds);
    std::printf("peak memory at %ld items / at %ld: %.2fx (goal: under 256 MiB, the same at any size)\n", n, n / 10,
                full.peakMiB / small.peakMiB);
    return 0;
}

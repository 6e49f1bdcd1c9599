// SPDX-License-Identifier: MIT
// The paper a PDF is made on: the system's default through libpaper, and
// where the printer's sheet lies on it.
#include <paper.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "print/render.h"

namespace dk::print {

const PaperDef& paperDef(Paper p) {
    for (const PaperDef& d : kPapers)
        if (d.paper == p) return d;
    return kPapers[0];
}

std::optional<Paper> paperNamed(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (const PaperDef& d : kPapers)
        if (lower == d.name) return d.paper;
    return std::nullopt;
}

Paper nearestPaper(double width, double height) {
    if (width > height) std::swap(width, height);  // a landscape name is the same paper
    const PaperDef* best = &kPapers[0];
    double bestDistance = INFINITY;
    for (const PaperDef& d : kPapers) {
        const double distance = std::hypot(d.width - width, d.height - height);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &d;
        }
    }
    return best->paper;
}

Paper systemPaper() {
    // libpaper keeps its state in globals: one caller at a time.
    static std::mutex lock;
    const std::lock_guard<std::mutex> held(lock);
    Paper chosen = Paper::Letter;
    if (paperinit() != 0) return chosen;
    char* name = systempapername();
    const char* named = name ? name : defaultpapername();
    if (named) {
        if (const std::optional<Paper> p = paperNamed(named)) {
            chosen = *p;
        } else if (const struct paper* info = paperinfo(named)) {
            chosen = nearestPaper(paperpswidth(info), paperpsheight(info));
        }
    }
    std::free(name);
    paperdone();
    return chosen;
}

Placement placement(Paper p) {
    const PaperDef& paper = paperDef(p);
    const double lineWidth = double(kLineSteps) / kStepsPerInch * 72;  // 576 pt
    const double sheetHeight = kLinesPerPage * kLineHeight;             // 792 pt
    const double scale = std::min({1.0, (paper.width - 2 * kPaperMargin) / lineWidth,
                                   (paper.height - 2 * kPaperMargin) / sheetHeight});
    return {.scale = scale,
            .left = (paper.width - lineWidth * scale) / 2,
            .top = (paper.height - sheetHeight * scale) / 2};
}

}  // namespace dk::print

// SPDX-License-Identifier: MIT
#include "cli/json.h"

#include "attachments/links.h"

namespace dk::cli {

// Builds the JSON for items and their attachments, and separately finds the lines on which array
// elements begin in a JSON text. The two builders return ordered objects, so the members keep the
// order in which they are put in. The line finder does not parse with the library: it scans the
// raw text itself and relies on the text being well-formed.
nlohmann::ordered_json itemJson(const Item& item) {
    nlohmann::ordered_json j;
    for (const Column& c : columns()) {
        switch (kindOf(c)) {
        case Kind::Number: j[std::string(c.name)] = numberOf(item, c); break;
        // Money is held in hundredths: 1250 is written as 12.5.
        case Kind::Money: j[std::string(c.name)] = double(numberOf(item, c)) / 100.0; break;
        default: j[std::string(c.name)] = exportValue(item, c); break;
        }
    }
    return j;
}

nlohmann::ordered_json attachmentsJson(std::int32_t rin) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const attach::Link& l : attach::linksOf(rin))
        list.push_back({{"seq", l.seq},
                        {"kind", attach::kindName(l.kind)},
                        {"caption", utf8(l.caption)},
                        {"name", utf8(l.name)},
                        {"size", l.size},
                        {"sha256", l.sha256},
                        {"added", isoDate(l.added)}});
    return list;
}

std::map<std::string, std::vector<std::size_t>> elementLines(std::string_view s) {
    std::map<std::string, std::vector<std::size_t>> out;
    std::vector<char> open;  // the containers around the current place
    std::size_t line = 1;
    std::string key;                               // the last key of the top-level object
    std::vector<std::size_t>* elements = nullptr;  // of the array being read, when it is one we want
    bool expectValue = false;                      // in that array, before an element
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') continue;
        // Tested before the switch, while an opening brace has not yet deepened the nesting.
        // Leaving out ']' gives an empty array no element.
        if (elements && open.size() == 2 && expectValue && c != ']') {
            elements->push_back(line);
            expectValue = false;
        }
        switch (c) {
        case '"': {
            std::size_t j = i + 1;
            std::string text;
            while (j < s.size() && s[j] != '"') {
                // A backslash is copied together with the character after it, so an escaped quote
                // does not end the string. Keys therefore keep their escapes as written.
                if (s[j] == '\\' && j + 1 < s.size()) text += s[j++];
                text += s[j++];
            }
            // String values at this depth land here too, but the next key replaces them before its
            // array opens.
            if (open.size() == 1) key = text;
            i = j;
            break;
        }
        case '{':
        case '[':
            open.push_back(c);
            if (c == '[' && open.size() == 2) {
                // Creates the entry even for an empty array. The pointer holds because a std::map
                // does not move its values when others are added.
                elements = &out[key];
                expectValue = true;
            }
            break;
        case '}':
        case ']':
            if (!open.empty()) open.pop_back();
            if (open.size() < 2) elements = nullptr;
            break;
        case ',':
            if (elements && open.size() == 2) expectValue = true;
            break;
        default: break;
        }
    }
    return out;
}

}  // namespace dk::cli

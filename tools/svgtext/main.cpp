// Turns the text of an SVG drawing into outlines taken from the game's own faces, so that the
// rasteriser draws word-marks exactly in those faces whatever fonts the machine has.
//   svgtext FONT_DIR IN.svg OUT.svg
// A <text> element with data-face="Stem" (a face in FONT_DIR, found by stem like the engine does)
// becomes a <path>; x, y (baseline), font-size, letter-spacing, text-anchor and
// font-variant-numeric="lining-nums" are honoured, every other attribute is kept. Other elements pass
// through unchanged.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/Files.hpp"
#include "engine/system/Utf8.hpp"

namespace {

struct Attributes {
    std::map<std::string, std::string> values;
    std::vector<std::string> order;
};

Attributes parseAttributes(const std::string& text) {
    Attributes result;
    static const std::regex attribute(R"(([\w:-]+)\s*=\s*"([^"]*)\")");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), attribute); it != std::sregex_iterator();
         ++it) {
        result.values[(*it)[1]] = (*it)[2];
        result.order.push_back((*it)[1]);
    }
    return result;
}

std::string unescape(std::string text) {
    static const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (auto [from, to] : entities) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, std::string(from).size(), to);
    }
    return text;
}

// Writes outline commands in SVG user units: the pen's origin, and font units scaled with y up.
struct PathWriter {
    std::ostringstream d;
    double originX = 0, originY = 0, scale = 1;

    void point(const FT_Vector* v) { d << ' ' << originX + v->x * scale << ' ' << originY - v->y * scale; }
    static int move(const FT_Vector* to, void* self) {
        auto* w = static_cast<PathWriter*>(self);
        w->d << 'M';
        w->point(to);
        return 0;
    }
    static int line(const FT_Vector* to, void* self) {
        auto* w = static_cast<PathWriter*>(self);
        w->d << 'L';
        w->point(to);
        return 0;
    }
    static int conic(const FT_Vector* control, const FT_Vector* to, void* self) {
        auto* w = static_cast<PathWriter*>(self);
        w->d << 'Q';
        w->point(control);
        w->point(to);
        return 0;
    }
    static int cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* self) {
        auto* w = static_cast<PathWriter*>(self);
        w->d << 'C';
        w->point(c1);
        w->point(c2);
        w->point(to);
        return 0;
    }
};

std::filesystem::path findFace(const std::filesystem::path& dir, const std::string& stem) {
    for (const char* ext : {".ttf", ".otf", ".woff2", ".woff"}) {
        auto candidate = dir / (stem + ext);
        if (std::filesystem::exists(candidate)) return candidate;
    }
    return {};
}

// Faces with old-style figures by default (Raleway) carry lining ones as named alternates; without a
// shaper those are reached by name. 0 when the face has none for this character.
FT_UInt liningFigure(FT_Face face, char32_t c) {
    static const char* const names[] = {"zero", "one", "two",   "three", "four",
                                        "five", "six", "seven", "eight", "nine"};
    if (c < U'0' || c > U'9' || !FT_HAS_GLYPH_NAMES(face)) return 0;
    for (const char* suffix : {".lf", ".lnum"}) {
        std::string name = std::string(names[c - U'0']) + suffix;
        if (FT_UInt glyph = FT_Get_Name_Index(face, name.c_str())) return glyph;
    }
    return 0;
}

double number(const Attributes& a, const std::string& key, double fallback) {
    auto it = a.values.find(key);
    return it == a.values.end() ? fallback : std::stod(it->second);
}

// The outline of one line of text as path data, or an error message.
bool outline(FT_Library library, const std::filesystem::path& fontDir, const Attributes& a,
             const std::string& text, std::string& data, std::string& error) {
    auto file = findFace(fontDir, a.values.at("data-face"));
    FT_Face face = nullptr;
    if (file.empty() || FT_New_Face(library, file.c_str(), 0, &face)) {
        error = "no face named " + a.values.at("data-face") + " in " + fontDir.string();
        return false;
    }
    double size = number(a, "font-size", 16), spacing = number(a, "letter-spacing", 0);
    double scale = size / face->units_per_EM;
    auto numeric = a.values.find("font-variant-numeric");
    const bool lining = numeric != a.values.end() && numeric->second.find("lining-nums") != std::string::npos;
    std::vector<FT_UInt> glyphs;
    for (char32_t c : utf8::decode(text)) {
        // A face without named alternates keeps its own figures, as a browser would.
        FT_UInt glyph = lining ? liningFigure(face, c) : 0;
        glyphs.push_back(glyph ? glyph : FT_Get_Char_Index(face, c));
    }
    // Measure first, so the anchor can place the line before drawing it.
    std::vector<double> pens;
    double pen = 0;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (i > 0 && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            FT_Get_Kerning(face, glyphs[i - 1], glyphs[i], FT_KERNING_UNSCALED, &kern);
            pen += kern.x * scale;
        }
        pens.push_back(pen);
        FT_Load_Glyph(face, glyphs[i], FT_LOAD_NO_SCALE);
        pen += face->glyph->advance.x * scale + (i + 1 < glyphs.size() ? spacing : 0);
    }
    std::string anchor = a.values.count("text-anchor") ? a.values.at("text-anchor") : "start";
    double shift = anchor == "middle" ? -pen / 2 : anchor == "end" ? -pen : 0;
    PathWriter writer;
    writer.d.precision(6);
    writer.scale = scale;
    FT_Outline_Funcs funcs{
        &PathWriter::move, &PathWriter::line, &PathWriter::conic, &PathWriter::cubic, 0, 0};
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (FT_Load_Glyph(face, glyphs[i], FT_LOAD_NO_SCALE) ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            continue;
        writer.originX = number(a, "x", 0) + shift + pens[i];
        writer.originY = number(a, "y", 0);
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &writer);
        writer.d << 'Z';
    }
    FT_Done_Face(face);
    data = writer.d.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: svgtext FONT_DIR IN.svg OUT.svg\n";
        return 2;
    }
    // A drawing of ours is tens of kilobytes; a regular file only, as every reader takes.
    auto read = files::readFile(argv[2], 16 << 20);
    if (!read) {
        std::cerr << "svgtext: cannot read " << argv[2] << "\n";
        return 1;
    }
    std::string svg = std::move(*read);
    FT_Library library;
    FT_Init_FreeType(&library);
    static const std::regex element(R"(<text\b([^>]*)>([^<]*)</text>)");
    static const std::vector<std::string> consumed = {
        "x",         "y",           "font-size",   "letter-spacing", "text-anchor",
        "data-face", "font-family", "font-weight", "font-style",     "font-variant-numeric"};
    std::string out;
    size_t last = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element); it != std::sregex_iterator();
         ++it) {
        Attributes a = parseAttributes((*it)[1]);
        if (!a.values.count("data-face")) continue;
        std::string data, error;
        if (!outline(library, argv[1], a, unescape((*it)[2]), data, error)) {
            std::cerr << "svgtext: " << argv[2] << ": " << error << "\n";
            return 1;
        }
        out += svg.substr(last, it->position() - last) + "<path";
        for (const auto& key : a.order)
            if (std::find(consumed.begin(), consumed.end(), key) == consumed.end())
                out += " " + key + "=\"" + a.values[key] + "\"";
        out += " d=\"" + data + "\"/>";
        last = it->position() + it->length();
    }
    out += svg.substr(last);
    FT_Done_FreeType(library);
    std::string temporary = std::string(argv[3]) + ".part";
    std::ofstream(temporary) << out;
    if (std::rename(temporary.c_str(), argv[3]) != 0) {
        std::cerr << "svgtext: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}

#include "engine/display/Fonts.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/display/TtfLibrary.hpp"
#include "engine/files/Files.hpp"
#include "engine/system/Log.hpp"

namespace display::fonts {
namespace {

const char* const kExtensions[] = {".ttf", ".otf", ".woff2", ".ttc"};

// Faces installed with the system, tried when the resource tree has none.
const char* const kSystemFaces[] = {
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

struct Library {
    bool defaultKnown = false;
    std::filesystem::path defaultFace;
    std::unordered_map<std::string, std::filesystem::path> byName;
    std::map<std::pair<std::string, int>, TTF_Font*> open;
};

Library& library() {
    static Library lib;
    return lib;
}

bool ready() {
    if (ttf_library::wasInit()) return true;
    if (ttf_library::init() == 0) return true;
    logging::print(std::string("display: cannot start the font renderer: ") + SDL_GetError());
    return false;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool isFaceFile(const std::filesystem::path& file) {
    std::string ext = lower(file.extension().string());
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&](const char* e) { return ext == e; });
}

// A name is a bare file stem: anything that could walk out of the fonts folder is unknown.
bool isPlainName(const std::string& name) {
    return !name.empty() && name[0] != '.' && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

std::filesystem::path fontsFolder() {
    return files::directory(files::Directory::Resource) / "fonts";
}

std::filesystem::path findDefault() {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(fontsFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && isFaceFile(it->path())) found.push_back(it->path());
    }
    if (!found.empty()) return *std::min_element(found.begin(), found.end());
    for (const char* face : kSystemFaces) {
        if (std::filesystem::is_regular_file(face, ec)) return face;
    }
    return {};
}

const std::filesystem::path& defaultFace() {
    auto& lib = library();
    if (!lib.defaultKnown) {
        lib.defaultFace = findDefault();
        lib.defaultKnown = true;
        if (lib.defaultFace.empty()) logging::print("display: no font face found; texts will not be drawn");
    }
    return lib.defaultFace;
}

std::filesystem::path lookUp(const std::string& name) {
    if (isPlainName(name)) {
        std::string stem = name;
        if (isFaceFile(name)) stem = std::filesystem::path(name).stem().string();
        std::error_code ec;
        for (const char* ext : kExtensions) {
            auto candidate = fontsFolder() / (stem + ext);
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    }
    const auto& fallback = defaultFace();
    logging::print("display: unknown font \"" + name + "\", using " +
                   (fallback.empty() ? std::string("none") : fallback.filename().string()));
    return fallback;
}

}  // namespace

std::filesystem::path resolve(const std::string& name) {
    auto& lib = library();
    auto it = lib.byName.find(name);
    if (it == lib.byName.end()) it = lib.byName.emplace(name, lookUp(name)).first;
    return it->second;
}

FaceHandle open(const std::string& name, int pixels) {
    std::filesystem::path file = resolve(name);
    if (file.empty() || pixels <= 0 || !ready()) return {};
    auto& lib = library();
    auto key = std::make_pair(file.string(), pixels);
    auto it = lib.open.find(key);
    if (it == lib.open.end()) {
        TTF_Font* font = ttf_library::openFont(key.first.c_str(), pixels);
        if (!font) logging::print("display: cannot open font " + key.first + ": " + SDL_GetError());
        it = lib.open.emplace(key, font).first;  // a failure is remembered too, so it is reported once
    }
    return FaceHandle(reinterpret_cast<std::uintptr_t>(it->second));
}

bool measure(FaceHandle face, const std::string& text, int& width, int& height) {
    auto* font = reinterpret_cast<TTF_Font*>(face);
    return font && ttf_library::sizeUtf8(font, text.c_str(), &width, &height) == 0;
}

int pixelSize(double size, double scale) {
    if (!(size > 0) || !(scale > 0)) return 0;
    return std::max(1, static_cast<int>(std::lround(size * scale)));
}

void reset() {
    auto& lib = library();
    for (auto& [key, font] : lib.open) {
        if (font) ttf_library::closeFont(font);
    }
    lib.open.clear();
    lib.byName.clear();
    lib.defaultKnown = false;
    lib.defaultFace.clear();
}

}  // namespace display::fonts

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

// The order is the preference: with both x.ttf and x.otf present, x.ttf wins. Entries are lower
// case because isFaceFile() lowers the extension before comparing.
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
    // Every opening of a file reads it and unpacks it again (a WOFF2 face is decompressed every
    // time), so a file's first face serves its first few sizes too, set to each in turn. Changing
    // a face's size throws away its glyphs, so a file asked for at many sizes (a menu being built)
    // soon gets a face of its own for each further size.
    struct Shared {
        TTF_Font* font = nullptr;  // none: the file cannot be opened (reported once)
        int pixels = 0;            // the size it is set at
        int changes = 0;           // how often it changed size
    };
    std::map<std::string, Shared> shared;                   // by file
    std::map<std::pair<std::string, int>, TTF_Font*> open;  // the faces of their own, by file and size
};

// Size changes a file's first face makes before further sizes get faces of their own: enough
// for the splash's texts, measured then drawn at two sizes.
constexpr int kSharedSizeChanges = 4;

Library& library() {
    static Library lib;
    return lib;
}

// A failed start is not remembered, so the next open() tries again.
bool ready() {
    if (ttf_library::wasInit()) return true;
    if (ttf_library::init() == 0) return true;
    logging::print(std::string("display: cannot start the font renderer: ") + SDL_GetError());
    return false;
}

std::string lower(std::string text) {
    // Taking unsigned char matters: std::tolower is undefined for negative values, which bytes
    // above 127 can be as plain char.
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
    // Directory order is unspecified; taking the smallest path gives the same default for the same
    // files.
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
        // Strips only a known face extension, so "Foo.Bold" stays whole and is looked up as
        // "Foo.Bold.ttf".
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
    // The fallback is stored under the unknown name as well, which keeps the search and its log
    // line to one per name.
    if (it == lib.byName.end()) it = lib.byName.emplace(name, lookUp(name)).first;
    return it->second;
}

FaceHandle open(const std::string& name, int pixels) {
    std::filesystem::path file = resolve(name);
    if (file.empty() || pixels <= 0 || !ready()) return {};
    auto& lib = library();
    const std::string path = file.string();
    auto handle = [](TTF_Font* font) { return FaceHandle(reinterpret_cast<std::uintptr_t>(font)); };
    auto opened = [&path](int size) {
        TTF_Font* font = ttf_library::openFont(path.c_str(), size);
        if (!font) logging::print("display: cannot open font " + path + ": " + SDL_GetError());
        return font;
    };
    auto first = lib.shared.find(path);
    if (first == lib.shared.end())
        return handle(lib.shared.emplace(path, Library::Shared{opened(pixels), pixels}).first->second.font);
    Library::Shared& face = first->second;
    if (!face.font || face.pixels == pixels) return handle(face.font);
    auto own = lib.open.find({path, pixels});
    if (own != lib.open.end()) return handle(own->second);
    if (face.changes < kSharedSizeChanges && ttf_library::resize(face.font, pixels)) {
        ++face.changes;
        face.pixels = pixels;
        return handle(face.font);
    }
    return handle(lib.open.emplace(std::make_pair(path, pixels), opened(pixels)).first->second);
}

bool measure(FaceHandle face, const std::string& text, int& width, int& height) {
    auto* font = reinterpret_cast<TTF_Font*>(face);
    // A zero handle returns false before the library is called, leaving width and height as they
    // were.
    return font && ttf_library::sizeUtf8(font, text.c_str(), &width, &height) == 0;
}

int pixelSize(double size, double scale) {
    // Written as negated tests so that NaN is refused along with zero and negative values.
    if (!(size > 0) || !(scale > 0)) return 0;
    // Size 11 at scale 1.5 is 16.5 and becomes 17; a tiny size that would round to 0 is raised to
    // 1.
    return std::max(1, static_cast<int>(std::lround(size * scale)));
}

void reset() {
    auto& lib = library();
    for (auto& [file, face] : lib.shared) {
        if (face.font) ttf_library::closeFont(face.font);
    }
    for (auto& [key, font] : lib.open) {
        if (font) ttf_library::closeFont(font);
    }
    lib.shared.clear();
    lib.open.clear();
    lib.byName.clear();
    lib.defaultKnown = false;
    lib.defaultFace.clear();
}

}  // namespace display::fonts

// Every font the game names is in the resource tree, opens, and draws the texts it has to carry.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/display/Fonts.hpp"
#include "engine/system/Utf8.hpp"
#include "game/libs/fonts.hpp"
#include "tests/support/ShellState.hpp"

namespace {

// The file the engine loads for a font name; empty unless it is the face of that very name (the
// engine falls back to a default face for unknown names, which must never happen here).
std::filesystem::path fontFile(const std::string& name) {
    std::filesystem::path stem = name;
    static const std::set<std::string> known = {".ttf", ".otf", ".woff2", ".ttc"};
    if (known.count(stem.extension().string())) stem.replace_extension();
    std::filesystem::path file = display::fonts::resolve(name);
    return file.stem() == stem.filename() ? file : std::filesystem::path();
}

// Every font name the module can hand out, on either platform and in any stored language.
std::set<std::string> everyFontName() {
    std::set<std::string> names;
    for (bool android : {false, true}) {
        for (const char* language : {"en", "ja", "ko", "zh", "ru"}) {
            fonts::Catalogue c = fonts::build(android, language);
            for (const char* family :
                 {"raleway", "sanfrancisco", "jellyka_western", "jellyka_delicious", "jellyka_saintandrew",
                  "miama", "tangerine", "windsong", "youreinvited", "christmaseve", "yummycupcakes", "noto"})
                for (const auto& [style, name] : *c.families.byName(family)) names.insert(name);
            for (const fonts::Themes* themes : {&c.THEMES, &c.INTERNATIONAL.THEMES}) {
                for (const auto& [key, theme] : *themes) {
                    names.insert(theme.font);
                    for (const auto* texts : {&theme.texts, &theme.menu})
                        for (const auto& [kind, style] : *texts) names.insert(theme.fontOf(style));
                }
            }
        }
    }
    return names;
}

class FontFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR);
        display::fonts::reset();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    void TearDown() override { display::fonts::reset(); }

    // Opens the font, checks that it has a glyph for every character and draws visible ink.
    static void expectCarries(const std::string& name, const std::string& text) {
        auto file = fontFile(name);
        ASSERT_FALSE(file.empty()) << "no file for font " << name;
        TTF_Font* font = TTF_OpenFont(file.c_str(), 24);
        ASSERT_NE(font, nullptr) << name << ": " << TTF_GetError();
        long glyphs = 0;
        for (char32_t c : utf8::decode(text)) {
            glyphs += c != ' ';
            EXPECT_TRUE(c == ' ' || TTF_GlyphIsProvided32(font, c))
                << name << " lacks U+" << std::hex << int(c);
        }
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        ASSERT_NE(surface, nullptr) << name << ": " << TTF_GetError();
        long ink = 0;
        auto* pixels = static_cast<const Uint32*>(surface->pixels);
        for (int i = 0; i < surface->w * surface->h; ++i) ink += (pixels[i] >> 24) & 0xFF;
        EXPECT_GT(ink / 255, 3 * glyphs) << name << " drew almost nothing for \"" << text << "\"";
        SDL_FreeSurface(surface);
        TTF_CloseFont(font);
    }
};

const char* const ACCENTED = "Crème brûlée, façade, naïve señor, Ångström, Übergröße";
#define CYRILLIC_TEXT "Съешь же ещё этих мягких французских булок"
const char* const CYRILLIC = CYRILLIC_TEXT;

}  // namespace

TEST_F(FontFiles, EveryNamedFontOpensAndDrawsLatinText) {
    std::set<std::string> names = everyFontName();
    EXPECT_GE(names.size(), 50u);  // both platforms' names of all 25 faces
    for (const std::string& name : names) {
        expectCarries(name, "Tessiva 123");
        expectCarries(name, ACCENTED);
    }
}

TEST_F(FontFiles, InternationalAndInterfaceFacesCarryTheirScripts) {
    struct Case {
        const char* font;
        std::string text;
    };
    const Case cases[] = {
        {"NotoSans-Italic", CYRILLIC},
        {"NotoSans-Regular.ttf", CYRILLIC},
        {"NotoSansCJKjp-DemiLight", "日本語の文字とひらがな " CYRILLIC_TEXT},
        {"NotoSansCJKkr-DemiLight.otf", "한국어 글자와 숫자 123"},
        {"NotoSansCJKsc-DemiLight", "简体中文的文字"},
        {"SanFranciscoText-Semibold", "∞"},  // the hint label
        {"SanFranciscoText-Regular", CYRILLIC},
        {"Raleway-Bold", "»"},  // the callout's button glyph
    };
    for (const Case& c : cases) expectCarries(c.font, c.text);
}

// One face serves several sizes of its file: whatever the order of the sizes asked for, and once
// the file has faces of its own for further sizes, each text measures as in a face opened at its
// size alone; so for a small face, read whole, and for a large one, read where needed.
TEST_F(FontFiles, FacesMeasureAtEverySizeAsFreshOnes) {
    const std::pair<std::string, std::string> cases[] = {
        {"YoureInvited", "headphones recommended"},
        {"NotoSansCJKjp-DemiLight", "日本語の文字とひらがな"},  // 16 MB
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        auto file = fontFile(name);
        ASSERT_FALSE(file.empty());
        auto fresh = [&](int pixels) {
            TTF_Font* font = TTF_OpenFont(file.c_str(), pixels);
            int w = 0, h = 0;
            EXPECT_EQ(TTF_SizeUTF8(font, text.c_str(), &w, &h), 0);
            TTF_CloseFont(font);
            return std::make_pair(w, h);
        };
        // Back and forth, past the changes one face makes before sizes get faces of their own.
        for (int pixels : {42, 35, 42, 35, 56, 21, 42, 70, 35, 21, 56, 42}) {
            auto face = display::fonts::open(name, pixels);
            ASSERT_NE(face, display::fonts::FaceHandle{}) << pixels;
            int w = 0, h = 0;
            ASSERT_TRUE(display::fonts::measure(face, text, w, h)) << pixels;
            EXPECT_EQ(std::make_pair(w, h), fresh(pixels)) << "at " << pixels << " pixels";
        }
        // Closed and opened again: the bytes a face was opened from go with it, not before.
        display::fonts::reset();
        int w = 0, h = 0;
        ASSERT_TRUE(display::fonts::measure(display::fonts::open(name, 42), text, w, h));
        EXPECT_EQ(std::make_pair(w, h), fresh(42));
    }
}

// Every WOFF2 face has its plain copy beside it, which the engine opens for the face's name, and
// which measures and draws exactly as the packed face does, at the splash's sizes and a menu's.
TEST_F(FontFiles, PackedFacesOpenAsTheirPlainCopiesDrawingTheSame) {
    const auto folder = std::filesystem::path(TESSIVA_RESOURCES_DIR) / "fonts";
    std::set<std::filesystem::path> packed;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".woff2") packed.insert(entry.path());
    EXPECT_GE(packed.size(), 20u);
    auto rendering = [](const std::filesystem::path& file, int pixels, const std::string& text) {
        TTF_Font* font = TTF_OpenFont(file.c_str(), pixels);
        EXPECT_NE(font, nullptr) << file << ": " << TTF_GetError();
        if (!font) return std::string();
        int w = 0, h = 0;
        EXPECT_EQ(TTF_SizeUTF8(font, text.c_str(), &w, &h), 0);
        std::string drawn = std::to_string(w) + "x" + std::to_string(h) + ":";
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{64, 64, 64, 255});
        EXPECT_NE(surface, nullptr) << file;
        if (surface) {
            for (int y = 0; y < surface->h; ++y)
                drawn.append(static_cast<const char*>(surface->pixels) + y * surface->pitch, surface->w * 4);
            SDL_FreeSurface(surface);
        }
        TTF_CloseFont(font);
        return drawn;
    };
    // Appended rather than added: GCC 12 warns falsely (-Warray-bounds) on literal + string here.
    std::string text = "headphones recommended 0123456789 ";
    text += ACCENTED;
    for (const auto& face : packed) {
        SCOPED_TRACE(face.filename().string());
        auto plain = std::filesystem::path(face).replace_extension(".ttf");
        ASSERT_TRUE(std::filesystem::is_regular_file(plain))
            << "no plain copy: run ./tessiva setup and build again";
        EXPECT_EQ(display::fonts::resolve(face.stem().string()), plain);
        for (int pixels : {30, 45, 96}) {
            EXPECT_TRUE(rendering(plain, pixels, text) == rendering(face, pixels, text)) << "at " << pixels;
        }
    }
}

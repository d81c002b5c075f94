#pragma once
// Font faces by name: "Raleway-Light" or "NotoSansCJKjp-DemiLight.otf" is looked up, extension
// stripped, as fonts/<stem>.{ttf,otf,woff2,ttc} in the resource tree. An unknown name falls back to
// a default face (the first face in fonts/, else a system face) with one log line per name.
#include <cstdint>
#include <filesystem>
#include <string>

namespace display::fonts {

// The face file a font name stands for; empty when no face can be found at all.
std::filesystem::path resolve(const std::string& name);

// An open face, kept for the rest of the world (a TTF_Font's address; zero for none).
enum class FaceHandle : std::uintptr_t {};

// The open face for a name at a pixel size (cached); zero when there is none. One face serves
// every size of its file, so a handle is at its size only until the next open: use it at once.
FaceHandle open(const std::string& name, int pixels);

// The extent in pixels of one line set in a face; false when it cannot be measured.
bool measure(FaceHandle face, const std::string& text, int& width, int& height);

// The whole pixel size a text of `size` content units is set in at `scale` pixels per unit.
int pixelSize(double size, double scale);

// Forgets every resolved name and closes every open face (the resource tree may have moved).
void reset();

}  // namespace display::fonts

#pragma once
// A headless world for the music engine: fresh settings, a resource tree of the test's own with
// a chapter list and chapter files, the rendered soundtrack of the build linked in (so tracks last
// as long as they really play), the headless audio backend and a virtual clock at 0.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/Audio.hpp"
#include "engine/audio/TrackLength.hpp"
#include "engine/backends/Platform.hpp"
#include "engine/backends/headless/HeadlessAudio.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/music.hpp"
#include "tests/support/ShellState.hpp"

namespace musictest {

// The chapters' music lists the shipped chapter list holds.
inline const std::vector<std::pair<std::string, std::vector<std::string>>>& chapterMusic() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> lists{
        {"holiday", {"musicbox", "frost", "lantern", "hearth", "candle", "ember"}},
        {"enlighten", {"remember", "dawn", "lumen", "glass", "prism"}},
        {"embrace", {"bloom", "silk", "willow", "meadow", "amber"}},
        {"enrapture", {"tide", "ripple", "drift", "orbit", "haze"}},
        {"endurance", {"north", "cinder", "hollow", "quiet"}}};
    return lists;
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// An empty scene that tells the music where it is, as the home and level scenes do.
class BlankScene : public composer::Scene {
  public:
    explicit BlankScene(music::Place place) : place_(place) {}
    void show(composer::Phase phase, const nlohmann::json&) override {
        if (phase == composer::Phase::Will) music::enter(place_);
    }
    void hide(composer::Phase phase) override {
        if (phase == composer::Phase::Will) music::leave(place_);
    }

  private:
    music::Place place_;
};

class MusicWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        shell_ = std::make_unique<ShellState>();
        built_ = TESSIVA_RESOURCES_DIR;
        root_ = shell_->documents.path() / "res";
        writeChapters(chapterMusic());
        std::filesystem::create_directories(root_ / "audio" / "data");
        std::filesystem::create_directory_symlink(built_ / "audio" / "music", root_ / "audio" / "music");
        std::filesystem::create_directory_symlink(built_ / "audio" / "effects", root_ / "audio" / "effects");
        for (const auto& entry : std::filesystem::directory_iterator(built_ / "audio" / "data"))
            std::filesystem::copy_file(entry.path(), root_ / "audio" / "data" / entry.path().filename());
        std::filesystem::create_symlink(built_ / "build-settings.json", root_ / "build-settings.json");
        files::setDirectory(files::Directory::Resource, root_);

        app::connectPlatform();
        runtime::setClock(nullptr);
        engine::resetWorld();
        auto backend = std::make_unique<headless::HeadlessAudio>();
        speaker_ = backend.get();
        audio::setBackend(std::move(backend));
        // Outside the holiday season: the initial chapter is "enlighten".
        ShellState::setDate(2025, 3, 10);
        settings::set("musicVolume", 2);
        settings::set("effectsVolume", 1);
        settings::set("lastPathUsed", 2);
    }

    void TearDown() override {
        engine::resetWorld();
        runtime::setClock(nullptr);
        audio::setBackend(std::make_unique<headless::HeadlessAudio>());
        shell_.reset();
    }

    // Writes a chapter list with these music lists, and a chapter file for each chapter.
    void writeChapters(const std::vector<std::pair<std::string, std::vector<std::string>>>& lists) {
        nlohmann::json paths = nlohmann::json::array();
        int id = 0;
        for (const auto& [name, music] : lists) {
            ++id;
            paths.push_back({{"id", id},
                             {"name", name},
                             {"music", music},
                             {"sets", nlohmann::json::array()},
                             {"restrict", nlohmann::json::object()}});
            writeFile(root_ / "data" / "levels" / ("path-" + std::to_string(id) + ".json"),
                      nlohmann::json{{"id", id}, {"name", name}, {"levels", id == 1 ? 50 : 30}}.dump());
        }
        writeFile(root_ / "data" / "paths.json", nlohmann::json{{"paths", paths}}.dump());
    }

    // Shows an empty scene of that name at once; "home" and "level" stand for those scenes.
    static void showScene(const std::string& name) {
        const music::Place place = name == "home"    ? music::Place::Home
                                   : name == "level" ? music::Place::Level
                                                     : music::Place::Elsewhere;
        composer::registerScene(name, [place] { return std::make_unique<BlankScene>(place); });
        composer::gotoScene(name, {.effect = "", .time = 0});
    }

    static void advance(double ms) { runtime::advance(ms); }
    static double volume() { return audio::getVolume(music::CHANNEL); }

    // How long a catalogue track plays, from its rendered file.
    double lengthOf(const std::string& title) const {
        for (const auto& track : music::TRACKS())
            if (track.title == title)
                return audio::trackLengthMs(root_ / "audio" / "music" / track.path).value_or(0);
        return 0;
    }
    // Plays the current track to its end and a little beyond.
    void playToEnd() { advance(lengthOf(music::getCurrentTrackTitle()) + 100); }

    std::unique_ptr<ShellState> shell_;
    std::filesystem::path built_, root_;
    headless::HeadlessAudio* speaker_ = nullptr;
};

}  // namespace musictest

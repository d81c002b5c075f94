#pragma once
// A headless world with the built resource tree and a chapter selector in it, optionally inside a
// stand-in home scene that records what the selector asks of it.
//   testsupport::PathsWorld w({.host = true});
//   w.paths->reveal(2);
//   w.world.advance(1500);
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/Files.hpp"
#include "engine/scene/Composer.hpp"
#include "game/classes/HomeHost.hpp"
#include "game/classes/Paths.hpp"
#include "game/libs/chapters.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/language.hpp"
#include "tests/support/HomeStandIn.hpp"
#include "tests/support/World.hpp"

namespace testsupport {

struct PathsWorldOptions {
    std::string model = "iPhone";
    int pixelWidth = 750, pixelHeight = 1334;
    std::string language = "en";
    bool host = false;
};

class PathsWorld {
  public:
    explicit PathsWorld(PathsWorldOptions options = {})
        : world({.model = options.model,
                 .pixelWidth = options.pixelWidth,
                 .pixelHeight = options.pixelHeight}) {
        globals::setLanguage(options.language);
        globals::setLanguageCache();
        display::GroupPtr parent;
        if (options.host) {
            composer::registerScene("home", [] { return std::make_unique<HomeStandIn>(); });
            // The scene has to be registered and shown first, because the host pointer and the
            // parent view are both taken from the live scene.
            composer::gotoScene("home");
            host = dynamic_cast<HomeStandIn*>(composer::getScene("home"));
            parent = host->view;
        } else {
            parent = display::newGroup(display::sceneLayer());
        }
        paths = game::Paths::create({.parent = parent, .host = host});
    }
    // The body runs before any member is destroyed, so the selector is taken down while the world
    // still exists.
    ~PathsWorld() {
        if (paths) paths->destroy();
        files::setDirectory(files::Directory::Resource, previousResources_);
    }
    PathsWorld(const PathsWorld&) = delete;
    PathsWorld& operator=(const PathsWorld&) = delete;

    // Writes a chapter's progress: levels 1 to `open` unlocked, the first `solved` of them at 100.
    static void setProgress(int pathid, int open, int solved) {
        // With open 5 and solved 3, levels 1 to 3 get progress 100 and levels 4 and 5 get 0; open
        // 0 writes an empty list.
        nlohmann::json levels = nlohmann::json::array();
        for (int id = 1; id <= open; ++id)
            levels.push_back({{"id", id}, {"progress", id <= solved ? 100 : 0}});
        userdata::writeFile(globals::pathName(pathid), {{"levels", levels}});
    }
    static void completeChapter(int pathid) {
        const int count = globals::levelCount(pathid);
        setProgress(pathid, count, count);
    }

  private:
    // Declared ahead of the world because members are initialised in declaration order: the built
    // resources must be in place when the world's constructor runs.
    std::filesystem::path previousResources_ = [] {
        auto previous = files::directory(files::Directory::Resource);
        files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR);
        return previous;
    }();

  public:
    World world;
    HomeStandIn* host = nullptr;
    game::PathsPtr paths;
};

}  // namespace testsupport

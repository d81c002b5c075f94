/*
 * Gives each test its own game environment and takes it down afterwards. The constructor redirects
 * the documents, caches and temporary folders, sets the device facts and the random seed, resets
 * the engine and only then opens the headless session that later calls are passed to. Folders and
 * facts are set for the whole process, so two of these alive at once would overwrite each other's
 * settings.
 */
#include "tests/support/World.hpp"

#include "engine/backends/App.hpp"
#include "engine/files/Files.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/System.hpp"
#include "game/config.hpp"
#include "game/libs/device.hpp"

namespace testsupport {

World::World(WorldOptions options) {
    using files::Directory;
    previousDocuments_ = files::directory(Directory::Documents);
    previousCaches_ = files::directory(Directory::Caches);
    previousTemporary_ = files::directory(Directory::Temporary);
    files::setDirectory(Directory::Documents, documents_.path());
    // Caches and temporary files sit inside the temporary documents folder, so they are removed
    // along with it.
    files::setDirectory(Directory::Caches, documents_.path() / ".caches");
    files::setDirectory(Directory::Temporary, documents_.path() / ".caches" / "tmp");

    sys::Facts facts;
    facts.model = options.model;
    facts.pixelWidth = options.pixelWidth;
    facts.pixelHeight = options.pixelHeight;
    facts.language = options.language;
    facts.simulator = options.simulator;
    facts.date = options.date;
    facts.seed = options.seed;
    sys::setFacts(facts);
    sys::seedRandom(options.seed);
    // Must follow setFacts, because the content size used next has to belong to this test's
    // device.
    device::reload();
    auto size = config::contentSize();
    app::applyContentArea({size.width, size.height});

    engine::resetWorld();
    session_ = std::make_unique<headless::Session>();
}

World::~World() {
    // The session closes first and the folders are put back last, so that nothing written during
    // the teardown lands in the previous folders.
    session_.reset();
    engine::resetWorld();
    files::setDirectory(files::Directory::Documents, previousDocuments_);
    files::setDirectory(files::Directory::Caches, previousCaches_);
    files::setDirectory(files::Directory::Temporary, previousTemporary_);
}

void World::advance(double ms) {
    session_->advance(ms);
}
void World::frame() {
    session_->frame();
}
void World::tap(double x, double y) {
    session_->tap(x, y);
}
void World::touch(display::TouchPhase phase, double x, double y, int id) {
    session_->touch(phase, x, y, id);
}
void World::drag(double x1, double y1, double x2, double y2, double ms) {
    session_->drag(x1, y1, x2, y2, ms);
}
void World::key(const std::string& name) {
    session_->key(name);
}
void World::answer(int button) {
    session_->answer(button);
}
bool World::shot(const std::filesystem::path& file) {
    // The session answers with text, and an empty one counts as success.
    return session_->shot(file).empty();
}

}  // namespace testsupport

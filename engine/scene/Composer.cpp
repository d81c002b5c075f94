/*
 * Keeps the named scenes in one Registry and carries a change from one scene to the next.
 * gotoScene creates the new scene, gives the Will notices and then either calls finish at once or
 * registers fadeFrame, which sets the alphas frame by frame and calls finish when the time is up.
 * A change asked for inside a notice while another is running is parked in pending, and finish
 * starts it. A notice can also reset the whole registry, which the resets count reveals to the
 * code that gave it.
 */
#include "engine/scene/Composer.hpp"

#include <map>
#include <optional>

#include "engine/display/Display.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/Log.hpp"

namespace composer {

// Everything the scene manager holds. Scenes are shared so that a scene removed from inside one
// of its own notices lives until that notice has returned.
struct Registry {
    struct Entry {
        Factory factory;
        std::shared_ptr<Scene> scene;
    };
    struct Change {
        std::shared_ptr<Scene> from, to;
        std::string effect;
        double time = 0;
        double start = 0;
        nlohmann::json params;
        runtime::ListenerHandle listener = 0;
    };

    std::map<std::string, Entry> scenes;
    std::string currentName, previousName;
    std::optional<Change> change;
    bool busy = false;  // from gotoScene until the new scene is told show(Did)
    int notifying = 0;  // depth of notices being delivered
    // The change that waits for the running one; a newer request replaces it, so at most one
    // waits.
    std::optional<std::pair<std::string, Options>> pending;
    bool recycle = false;
    uint64_t resets = 0;  // lets a change notice that a notice reset the world under it

    static Registry& get() {
        static Registry r;
        return r;
    }

    // Scene names Registry as its friend, so the name is set through here.
    static void setName(Scene& scene, const std::string& name) { scene.name_ = name; }
};

namespace {

using Change = Registry::Change;

// Runs one notice, counting the depth so that scene changes asked for inside wait their turn.
template <class F>
void notify(F&& f) {
    auto& r = Registry::get();
    const uint64_t resets = r.resets;
    ++r.notifying;
    f();
    // A reset has already put the depth back to 0, and counting down after it would make it
    // negative.
    if (r.resets == resets) --r.notifying;
}

// A scene that starts to leave, or is removed, keeps nothing it scheduled.
void stopScheduled(Scene& scene) {
    scene.timers.cancelAll();
    scene.tweens.cancelAll();
}

std::shared_ptr<Scene> create(const std::string& name, Registry::Entry& entry, const nlohmann::json& params) {
    // A live scene is reused without a create notice; the new params still reach it through show.
    if (entry.scene) return entry.scene;
    std::shared_ptr<Scene> scene = entry.factory ? entry.factory() : nullptr;
    if (!scene) {
        logging::print("composer: the factory of scene \"" + name + "\" made nothing");
        return nullptr;
    }
    Registry::setName(*scene, name);
    scene->view = std::make_shared<SceneView>();
    scene->view->scene = scene.get();
    scene->view->isVisible = false;
    display::sceneLayer()->insert(scene->view);
    // Stored before the notice, so that getScene finds the scene from inside its own create.
    entry.scene = scene;
    notify([&] { scene->create(params); });
    return scene;
}

void setAlpha(const std::shared_ptr<Scene>& scene, double alpha) {
    if (scene && scene->view) scene->view->alpha = alpha;
}

void finish();

// One frame of a fading change.
void fadeFrame(double time) {
    auto& r = Registry::get();
    if (!r.change) return;
    Change& c = *r.change;
    const double elapsed = time - c.start;
    // The small tolerance lets a frame that falls short of the end by a rounding error count as
    // the last.
    if (elapsed + 1e-6 >= c.time) {
        finish();
        return;
    }
    if (c.effect == "crossFade") {
        setAlpha(c.from, 1 - elapsed / c.time);
        setAlpha(c.to, elapsed / c.time);
        return;
    }
    // With a time of 100 the halves are 50 each: at 25 the old view is at 0.5 and the new one at
    // 0; at 75 the old one is at 0 and the new one at 0.5.
    const double half = c.time / 2;
    setAlpha(c.from, elapsed < half ? 1 - elapsed / half : 0);
    setAlpha(c.to, elapsed < half ? 0 : (elapsed - half) / half);
}

// Completes the running change: final alphas, then hide(Did), recycling, show(Did), and any
// change asked for meanwhile.
void finish() {
    auto& r = Registry::get();
    if (!r.change) return;
    // Taken out before any notice runs, so that a nested finish finds no change and returns. The
    // local copy also keeps both scenes alive through the notices, even if one of them resets the
    // composer.
    Change c = std::move(*r.change);
    r.change.reset();
    runtime::removeEnterFrame(c.listener);
    if (c.from && c.from->view) {
        c.from->view->isVisible = false;
        c.from->view->alpha = 1;
    }
    setAlpha(c.to, 1);
    const uint64_t resets = r.resets;
    if (c.from) {
        notify([&] { c.from->hide(Phase::Did); });
        if (r.resets != resets) return;
        if (r.recycle && r.currentName != c.from->name()) removeScene(c.from->name());
    }
    r.busy = false;
    // Called without notify and with busy already off, so a gotoScene made in here starts its
    // change directly instead of being parked.
    c.to->show(Phase::Did, c.params);
    // If show(Did) has begun a change that is still running, a parked request is left for that
    // change's own finish.
    if (r.pending && !r.busy) {
        auto next = std::move(*r.pending);
        r.pending.reset();
        gotoScene(next.first, std::move(next.second));
    }
}

}  // namespace

void registerScene(const std::string& name, Factory factory) {
    // Only the factory is replaced; a scene already alive under the name stays as it is until
    // removed.
    Registry::get().scenes[name].factory = std::move(factory);
}

bool gotoScene(const std::string& name, Options options) {
    auto& r = Registry::get();
    auto it = r.scenes.find(name);
    if (it == r.scenes.end()) {
        logging::print("composer: no scene named \"" + name + "\"");
        return false;
    }
    // Finishing now would send Did notices while an earlier notice is still being delivered, so
    // the request is parked. True here means accepted, not yet changed.
    if (r.busy && r.notifying > 0) {
        r.pending = std::make_pair(name, std::move(options));
        return true;
    }
    if (r.busy) finish();
    if (r.busy) {  // the finished change's show(Did) has started another one meanwhile
        r.pending = std::make_pair(name, std::move(options));
        return true;
    }
    // The current name alone is not enough to refuse: without a live scene behind it the change
    // goes on and creates one.
    if (name == r.currentName && r.scenes[name].scene) {
        logging::print("composer: scene \"" + name + "\" is already on show");
        return false;
    }
    r.pending.reset();
    r.busy = true;
    auto from = r.currentName.empty() ? nullptr : r.scenes[r.currentName].scene;
    // The names change only after this, so inside create the current scene is still the old one,
    // and a factory that makes nothing leaves the old scene on show.
    auto to = create(name, r.scenes[name], options.params);
    if (!to) {
        r.busy = false;
        return false;
    }
    r.previousName = r.currentName;
    r.currentName = name;

    const bool fades = options.effect == "fade" || options.effect == "crossFade";
    if (!options.effect.empty() && !fades) {
        logging::print("composer: unknown effect \"" + options.effect + "\"; changing at once");
    }
    to->view->toFront();
    to->view->isVisible = true;
    to->view->alpha = fades && options.time > 0 ? 0 : 1;
    // Recorded before the notices with no listener yet; the listener is added further down, once
    // it is clear that the change fades and has survived its notices.
    r.change = Change{from, to, options.effect, options.time, runtime::now(), options.params, 0};
    const uint64_t resets = r.resets;
    notify([&] { to->show(Phase::Will, options.params); });
    if (from && r.resets == resets) {
        stopScheduled(*from);
        notify([&] { from->hide(Phase::Will); });
    }
    // After a reset there is no change left to finish or to give a listener.
    if (r.resets != resets) return true;
    if (!fades || options.time <= 0) {
        // A change without a fade gives its Did notices here, before gotoScene returns.
        finish();
    } else {
        r.change->listener = runtime::addEnterFrame(fadeFrame);
    }
    return true;
}

const std::string& getSceneName(Which which) {
    auto& r = Registry::get();
    return which == previous ? r.previousName : r.currentName;
}

Scene* getScene(const std::string& name) {
    auto& r = Registry::get();
    auto it = r.scenes.find(name);
    return it == r.scenes.end() ? nullptr : it->second.scene.get();
}

bool removeScene(const std::string& name) {
    auto& r = Registry::get();
    auto it = r.scenes.find(name);
    if (it == r.scenes.end() || !it->second.scene) return false;
    if (name == r.currentName) {
        logging::print("composer: scene \"" + name + "\" is on show and cannot be removed");
        return false;
    }
    // Taken out of its entry first: getScene already finds nothing during destroy, while this
    // pointer keeps the scene alive to the end. The factory stays for the next visit.
    std::shared_ptr<Scene> scene = std::move(it->second.scene);
    stopScheduled(*scene);
    notify([&] { scene->destroy(); });
    if (scene->view) {
        // Other code may still hold the view, and sceneOf must then find null instead of a
        // destroyed scene.
        scene->view->scene = nullptr;
        scene->view->removeSelf();
    }
    return true;
}

void setRecycleOnSceneChange(bool on) {
    Registry::get().recycle = on;
}

bool isChanging() {
    return Registry::get().busy;
}

Scene* sceneOf(const display::DisplayObject* object) {
    // The search starts at the object itself, so a scene's own view gives its scene, and the
    // nearest scene view above an object decides.
    for (auto* o = object; o; o = o->parent()) {
        if (auto* view = dynamic_cast<const SceneView*>(o)) return view->scene;
    }
    return nullptr;
}

void reset() {
    auto& r = Registry::get();
    if (r.change) runtime::removeEnterFrame(r.change->listener);
    // Moved out first: scene destructors may call back into the composer.
    auto scenes = std::move(r.scenes);
    // A moved-from map is not guaranteed to be empty.
    r.scenes.clear();
    r.change.reset();
    r.pending.reset();
    r.currentName.clear();
    r.previousName.clear();
    r.busy = false;
    r.notifying = 0;
    r.recycle = false;
    // Tells a notice or change still on the call stack that its state is gone, so it stops instead
    // of carrying on.
    ++r.resets;
    for (auto& [name, entry] : scenes) {
        // The links are cut while the scenes still live; leaving the function then releases the
        // registry's hold on them, with its state already cleared for any destructor that calls
        // back.
        if (entry.scene && entry.scene->view) entry.scene->view->scene = nullptr;
    }
}

}  // namespace composer

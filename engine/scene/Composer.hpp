#pragma once
// Scenes by name. A scene builds its display in its view group when created, is told when it is
// about to appear and has appeared, about to hide and has hidden, and is destroyed when removed.
//
//   composer::registerScene("level", [] { return std::make_unique<LevelScene>(); });
//   composer::gotoScene("level", {.effect = "fade", .time = 100, .params = {{"levelid", 7}}});
//
// A change: the new scene is created if it does not exist (create), told show(Will); the old one
// is told hide(Will); the views then change over by the effect ("fade": the old view fades out
// over the first half of the time, the new one in over the second half; "crossFade": both at
// once; "" or no time: at once); then the old scene hears hide(Did) and the new one show(Did).
// From gotoScene on, the current scene's name is the new one. Views live in the scene layer.
// The timers and tweens a scene starts through its own lists are cancelled the moment it begins
// to leave, before its hide(Will): nothing it scheduled runs during the change or after it.
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/display/Group.hpp"
#include "engine/timer/TimerList.hpp"
#include "engine/tween/TweenList.hpp"

namespace composer {

enum class Phase { Will, Did };

class Scene;

// A scene's view group, with the link back to its scene that objects inside use to find it.
class SceneView : public display::Group {
  public:
    Scene* scene = nullptr;  // null once the scene has been destroyed
};

class Scene {
  public:
    // Whatever way the scene goes, nothing it scheduled outlives it.
    virtual ~Scene() {
        timers.cancelAll();
        tweens.cancelAll();
    }

    // The group everything of the scene goes into; made before create, removed after destroy.
    std::shared_ptr<SceneView> view;
    // The name the scene was registered under.
    const std::string& name() const { return name_; }
    // The scene's own timers and tweens; the composer cancels both when the scene starts to
    // leave and when it is removed. What the scene owns it cancels itself in hide(Will).
    timer::TimerList timers;
    transition::TweenList tweens;

    // Builds the scene's display, once per life of the scene.
    virtual void create(const nlohmann::json& params) { (void)params; }
    // Before the scene appears (Will) and once it has fully appeared (Did).
    virtual void show(Phase phase, const nlohmann::json& params) { (void)phase, (void)params; }
    // Before the scene starts to go (Will) and once it has gone (Did).
    virtual void hide(Phase phase) { (void)phase; }
    // Releases what the scene holds, before its view is thrown away.
    virtual void destroy() {}

  private:
    friend struct Registry;
    std::string name_;
};

using Factory = std::function<std::unique_ptr<Scene>()>;

struct Options {
    std::string effect{};  // "fade", "crossFade" or "" (at once)
    double time = 500;     // ms for the whole change
    nlohmann::json params = nlohmann::json::object();
};

// Makes a scene known by name; a later registration under the same name replaces the factory.
void registerScene(const std::string& name, Factory factory);
// Changes to the named scene. An unknown name, or the scene already on show, logs a line and
// changes nothing (false). Called while a change is still fading, that change completes at once
// first; called from a scene's notice, it follows as soon as the running change has completed.
bool gotoScene(const std::string& name, Options options = {});

enum Which { current, previous };
// The name of the scene on show (or the one before it); empty when there is none.
const std::string& getSceneName(Which which = current);
// The live scene of that name, or null when it has not been created or has been removed.
Scene* getScene(const std::string& name);
// Destroys a scene and throws its view away, so that the next visit creates it anew. The scene
// on show cannot be removed (logged, false). Safe from inside the scene's own notices.
bool removeScene(const std::string& name);
// When on, every change removes the scene it leaves once that scene has hidden.
void setRecycleOnSceneChange(bool on);
// Whether a change is under way (from gotoScene until the new scene's show(Did)).
bool isChanging();
// The scene whose view holds the object, or null.
Scene* sceneOf(const display::DisplayObject* object);

// Drops every scene and registration without notices, and turns recycling off.
void reset();

}  // namespace composer

#pragma once
// Stands in for the home scene in tests of the home menu and the chapter selector: they find it
// as their host, and it remembers each call, in order.
#include <string>
#include <vector>

#include "engine/scene/Composer.hpp"
#include "game/classes/HomeHost.hpp"

namespace testsupport {

struct HomeStandIn : composer::Scene, game::HomeHost {
    std::vector<std::string> calls;
    void showPaths() override { calls.push_back("showPaths"); }
    void hidePaths() override { calls.push_back("hidePaths"); }
    void destroyMenu() override { calls.push_back("destroyMenu"); }
    void playDaily(const std::string& date) override { calls.push_back("playDaily " + date); }
    void playLevel(int pathid, int levelid) override {
        calls.push_back("playLevel " + std::to_string(pathid) + " " + std::to_string(levelid));
    }
    void replayTutorial() override { calls.push_back("replayTutorial"); }
};

}  // namespace testsupport

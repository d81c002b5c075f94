#pragma once
// A seeded storm of input on whatever the game shows: taps, drags, swipes, long presses, touches of
// several fingers, taps faster than frames, cancelled and stray touch phases, back keys, suspend and resume
// and alert answers, with the virtual clock running between them. Half the touches aim at what takes touches
// on the stage now, so the storm follows the game wherever it leads. When the game asks to end it
// is launched again on the same documents, as a player would.
//   storm::Storm storm(game, seed);
//   storm.run(10000);
//   storm.calm();          // every finger up, alerts answered, the clock left to run
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>

#include "tests/game/storm/GameWorld.hpp"

namespace storm {

class Storm {
  public:
    Storm(GameWorld& game, uint64_t seed);

    // Sends that many events.
    void run(int events);
    // Lifts every finger, answers every alert and lets the clock run for ms.
    void calm(double ms = 3000);
    // A finger the storm leaves alone (held on a control for the length of the storm).
    void reserveFinger(int id) { reserved_.insert(id); }

    // The last events sent, oldest first, for a failure's message.
    std::string recent() const;
    int relaunches() const { return game_.launches() - launchesBefore_; }
    // Ends with a failure's exit code among them.
    int failedEnds() const { return failedEnds_; }
    // How many events each scene took, as "home 812, level 9188".
    std::string scenesStormed() const;

  private:
    struct Point {
        double x = 0, y = 0;
    };
    void event();
    void tap();
    void drag();
    void swipe();
    void longPress();
    void fingers();
    void cancelled();
    void flurry();
    void stray();
    void backKey();
    void suspend();
    void answerAlert();
    void wait(double ms);

    // A point on something that takes touches now, or anywhere on the screen.
    Point target();
    Point anywhere();
    void touch(int phase, Point at, int id);
    void note(std::string what);
    void relaunchIfEnded();
    double uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    GameWorld& game_;
    int launchesBefore_;
    int failedEnds_ = 0;
    std::mt19937_64 random_;
    std::set<int> down_;      // fingers pressed and not yet lifted
    std::set<int> reserved_;  // fingers the storm does not touch
    std::deque<std::string> recent_;
    std::map<std::string, int> perScene_;
};

}  // namespace storm

#pragma once
// A clean game state for one test: fresh documents, the built resource tree, default machine
// facts and switches, and a reset world (which leaves every game module as at launch).
#include <ctime>

#include "engine/scene/Runtime.hpp"
#include "engine/system/System.hpp"
#include "game/libs/globals.hpp"
#include "tests/support/TempDocuments.hpp"

class ShellState {
  public:
    ShellState() {
        files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR);
        sys::setFacts({});
        globals::setSwitches({});
        engine::resetWorld();
    }
    ~ShellState() {
        sys::setFacts({});
        globals::setSwitches({});
        engine::resetWorld();
    }

    // Fixes the local date (month from 1).
    static void setDate(int year, int month, int day) {
        sys::Facts facts = sys::facts();
        std::tm date{};
        date.tm_year = year - 1900;
        date.tm_mon = month - 1;
        date.tm_mday = day;
        facts.date = date;
        sys::setFacts(facts);
    }
    static void setLanguagePreference(const std::string& code) {
        sys::Facts facts = sys::facts();
        facts.language = code;
        sys::setFacts(facts);
    }
    static void setSimulator(bool on) {
        sys::Facts facts = sys::facts();
        facts.simulator = on;
        sys::setFacts(facts);
    }

    TempDocuments documents;
};

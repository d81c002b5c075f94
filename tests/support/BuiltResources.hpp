#pragma once
// What the worlds that run the real game share: the resource folder pointed at the built tree for
// as long as one lives (and back afterwards), and the moment of a day they stand at.
#include <ctime>
#include <filesystem>

#include "engine/files/Files.hpp"

namespace testsupport {

class BuiltResources {
  public:
    BuiltResources() : previous_(files::directory(files::Directory::Resource)) {
        files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR);
    }
    ~BuiltResources() { files::setDirectory(files::Directory::Resource, previous_); }
    BuiltResources(const BuiltResources&) = delete;
    BuiltResources& operator=(const BuiltResources&) = delete;

  private:
    std::filesystem::path previous_;
};

// Noon of a date, local time: far from midnight, so a test's hours never change the day.
inline std::tm noonOn(int year, int month, int day) {
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_hour = 12;
    return date;
}

}  // namespace testsupport

#pragma once
// A folder of one test's own, removed with everything in it when the test is done. Tests run as
// parallel processes, so every folder gets a unique name under the system's temporary folder.
//   testsupport::TempFolder scratch("synth");
//   std::ofstream(scratch.file("score.json")) << text;
#include <filesystem>
#include <string>

namespace testsupport {

class TempFolder {
  public:
    // The folder is named tessiva3-<purpose>-XXXXXX; throws when it cannot be made.
    explicit TempFolder(const std::string& purpose = "test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(const std::string& name) const { return path_ / name; }
    // Leaves the folder in place afterwards, for a look at what the test wrote.
    void keep() { kept_ = true; }

  private:
    std::filesystem::path path_;
    bool kept_ = false;
};

}  // namespace testsupport

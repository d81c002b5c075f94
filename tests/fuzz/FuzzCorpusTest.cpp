// Every committed seed and every past finding of the fuzz targets, fed through the same entry the
// fuzzer calls, so that what once crashed stays fixed in the ordinary build too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/files/Files.hpp"
#include "engine/system/Log.hpp"
#include "fuzz/Targets.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/translations.hpp"

namespace fuzz {
void PrintTo(const Target& target, std::ostream* out) {
    *out << target.name;
}
}  // namespace fuzz

namespace {

namespace fs = std::filesystem;

const fs::path kFuzzFolder = fs::path(TESSIVA_SOURCE_DIR) / "fuzz";

std::vector<fs::path> inputsIn(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// Feeds every file of one folder through the entry; the number of files fed.
size_t feed(const fuzz::Target& target, const fs::path& folder) {
    auto inputs = inputsIn(folder / target.name);
    for (const auto& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(input.string());
        EXPECT_EQ(target.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
    }
    return inputs.size();
}

class FuzzInputs : public ::testing::TestWithParam<fuzz::Target> {
  protected:
    // The entries point the engine's directories into scratch folders; put them back afterwards.
    void SetUp() override {
        for (auto directory : kDirectories) saved_.push_back(files::directory(directory));
        printing_ = logging::isPrinting();
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) files::setDirectory(kDirectories[i], saved_[i]);
        translations::reload();
        build_settings::reload();
        logging::setPrinting(printing_);
    }

  private:
    static constexpr files::Directory kDirectories[] = {files::Directory::Resource,
                                                        files::Directory::Documents, files::Directory::Caches,
                                                        files::Directory::Temporary};
    std::vector<fs::path> saved_;
    bool printing_ = true;
};

TEST_P(FuzzInputs, SeedsAndPastFindingsRunCleanly) {
    EXPECT_GE(feed(GetParam(), kFuzzFolder / "corpus"), 2u) << "every target keeps a few seeds";
    feed(GetParam(), kFuzzFolder / "regressions");
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(fuzz::targets()), [](const auto& caseInfo) {
    std::string name = caseInfo.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// A seed or finding filed under a name no target has would never run.
TEST(FuzzInputFolders, EachBelongsToATarget) {
    std::set<std::string> names;
    for (const auto& target : fuzz::targets()) names.insert(target.name);
    for (const char* kind : {"corpus", "regressions"})
        for (const auto& entry : fs::directory_iterator(kFuzzFolder / kind))
            EXPECT_TRUE(names.count(entry.path().filename().string())) << entry.path();
}

}  // namespace

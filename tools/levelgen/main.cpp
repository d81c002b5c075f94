// Level generation without a window: the editor's pass straight through, the search for a seed
// whose tutorial levels suit the first-play tutorial, the checks every shipped level must pass,
// and the copy of a finished set into data/.
//   levelgen generate --resources DIR --documents DIR --seed N
//   levelgen tutorial-seed --resources DIR --from N        prints the first suitable seed
//   levelgen check --resources DIR --levels DIR [--indicators FILE] [--design FILE]
//   levelgen ship --documents DIR --data DIR --series FILE
//   levelgen daily --resources DIR --date YYYY-MM-DD --out DIR   that date's level file
#include <cstdio>
#include <map>
#include <string>

#include "engine/files/Files.hpp"
#include "engine/system/Log.hpp"
#include "tools/levelgen/Daily.hpp"
#include "tools/levelgen/Shipping.hpp"

namespace {

std::map<std::string, std::string> options(int argc, char** argv, int from) {
    std::map<std::string, std::string> found;
    for (int i = from; i + 1 < argc; i += 2) found[argv[i]] = argv[i + 1];
    return found;
}

int usage() {
    std::fprintf(stderr,
                 "usage: levelgen generate --resources DIR --documents DIR --seed N\n"
                 "       levelgen tutorial-seed --resources DIR --from N\n"
                 "       levelgen check --resources DIR --levels DIR [--indicators FILE] [--design FILE]\n"
                 "       levelgen ship --documents DIR --data DIR --series FILE\n"
                 "       levelgen daily --resources DIR --date YYYY-MM-DD --out DIR\n");
    return 2;
}

uint64_t number(const std::map<std::string, std::string>& found, const std::string& key, bool& ok) {
    try {
        return std::stoull(found.at(key));
    } catch (const std::exception&) {
        ok = false;
        return 0;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (argc - 2) % 2 != 0) return usage();
    std::string command = argv[1];
    auto found = options(argc, argv, 2);
    auto has = [&](std::initializer_list<const char*> keys) {
        for (const char* key : keys)
            if (!found.count(key)) return false;
        return true;
    };
    if (found.count("--resources")) files::setDirectory(files::Directory::Resource, found["--resources"]);
    bool ok = true;
    if (command == "generate" && has({"--resources", "--documents", "--seed"})) {
        files::setDirectory(files::Directory::Documents, found["--documents"]);
        uint64_t seed = number(found, "--seed", ok);
        return ok ? levelgen::generate(seed) : usage();
    }
    if (command == "tutorial-seed" && has({"--resources", "--from"})) {
        logging::setPrinting(false);
        uint64_t from = number(found, "--from", ok);
        if (!ok) return usage();
        auto seed = levelgen::findTutorialSeed(from);
        if (!seed) return 1;
        std::printf("%llu\n", static_cast<unsigned long long>(*seed));
        return 0;
    }
    if (command == "check" && has({"--resources", "--levels"}))
        return levelgen::check(found["--levels"], found["--indicators"], found["--design"]);
    if (command == "ship" && has({"--documents", "--data", "--series"}))
        return levelgen::ship(found["--documents"], found["--data"], found["--series"]);
    if (command == "daily" && has({"--resources", "--date", "--out"})) {
        logging::setPrinting(false);
        return levelgen::writeDaily(found["--date"], found["--out"]);
    }
    return usage();
}

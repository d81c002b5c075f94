// Our own content sources, read by the content builders: a score, written where a score would be
// and read by the synthesiser's reader. A bad score must end in the reader's error, never a crash.
#include "Score.hpp"
#include "fuzz/Scratch.hpp"
#include "fuzz/Targets.hpp"

namespace fuzz {

int musicScore(const uint8_t* data, size_t size) {
    freshFolders();
    put(files::Directory::Resource, "score.json", data, size);
    try {
        synth::readScore(files::directory(files::Directory::Resource) / "score.json");
    } catch (const synth::ScoreError&) {
    }
    return 0;
}

}  // namespace fuzz

#pragma once
// The soundtrack's catalogue: every track the chapter list may name, and the album links the
// level menu offers. Track files are Ogg Vorbis (rendered by tools/synth from content/music/);
// links are build settings, never written into the code.
#include <optional>
#include <string>
#include <vector>

namespace music {

struct Track {
    std::string shortcut;             // the key chapter lists name it by
    std::string album;                // shown to the player
    std::string title;                // shown to the player
    std::string path;                 // file name under MUSIC_PATH
    std::optional<std::string> data;  // name of its timing record under audio/data/, if any
};

struct AlbumLinks {
    std::string album;
    std::string itunes;   // the album in the Apple store
    std::string google;   // in Google's store
    std::string amazon;   // in Amazon's store: always the artist's download link
    std::string spotify;  // on the streaming service
};

// The 26 tracks, in catalogue order.
const std::vector<Track>& TRACKS();

// The artist's page in this device's store (Apple by default, Amazon or Google on their devices),
// and on the streaming service.
std::string ARTIST_LINK_DOWNLOAD();
std::string ARTIST_LINK_STREAM();

// The 10 album records; the first, "Unreleased", links to the artist's pages.
std::vector<AlbumLinks> LINKS();

}  // namespace music

/*
 * Holds the table of tracks and builds the album link records from build settings. The track table
 * is built once and kept, while the links are put together anew on each call. An album's title is
 * turned into the stem of its setting keys, with the artist's own pages as fallbacks. Titles are
 * repeated between the track table and the album list, so renaming an album means changing both,
 * and its setting keys change with it.
 */
#include "game/libs/music_catalogue.hpp"

#include <cctype>

#include "game/libs/build_settings.hpp"
#include "game/libs/device.hpp"

namespace music {
namespace {

// The albums after "Unreleased", in the order the level menu's records list them.
const std::vector<std::string>& albumTitles() {
    // "Unreleased" is left out because LINKS puts its record first by hand, without looking up
    // album keys.
    static const std::vector<std::string> titles{"Winter Rooms", "First Light",    "Soft Geometry",
                                                 "Paper Tides",  "Slow Bloom",     "Meadow Hours",
                                                 "Small Hours",  "Northern Lines", "Ash and Cinder"};
    return titles;
}

// "Winter Rooms" -> "WINTER_ROOMS", the stem of the album's build-setting keys.
std::string settingStem(const std::string& album) {
    std::string out = "ALBUM_";
    // "Ash and Cinder" gives "ALBUM_ASH_AND_CINDER", so its first key is
    // "ALBUM_ASH_AND_CINDER_ITUNES". The cast is needed because isalnum is undefined for a
    // negative char.
    for (char c : album) out += std::isalnum(static_cast<unsigned char>(c)) ? std::toupper(c) : '_';
    return out;
}

}  // namespace

const std::vector<Track>& TRACKS() {
    // Built on the first call and never changed, so references to its records hold for the rest of
    // the run. The last field need not equal the shortcut: "musicbox" has the record "music-box".
    static const std::vector<Track> tracks{
        {"almost", "Unreleased", "Almost Home", "almost.ogg", "almost"},
        {"remember", "Unreleased", "Remember the Light", "remember.ogg", "remember"},
        {"musicbox", "Unreleased", "Music Box Snow", "musicbox.ogg", "music-box"},
        {"ember", "Winter Rooms", "Ember Glow", "ember.ogg", std::nullopt},
        {"frost", "Winter Rooms", "Frost on the Pane", "frost.ogg", std::nullopt},
        {"lantern", "Winter Rooms", "Lantern Walk", "lantern.ogg", std::nullopt},
        {"hearth", "Winter Rooms", "Hearth", "hearth.ogg", std::nullopt},
        {"candle", "Winter Rooms", "Candlelight", "candle.ogg", std::nullopt},
        {"dawn", "First Light", "Dawn Chorus", "dawn.ogg", std::nullopt},
        {"tide", "Paper Tides", "Paper Tide", "tide.ogg", std::nullopt},
        {"meadow", "Meadow Hours", "Meadow Hours", "meadow.ogg", std::nullopt},
        {"glass", "First Light", "Glass Garden", "glass.ogg", std::nullopt},
        {"drift", "Paper Tides", "Drift", "drift.ogg", std::nullopt},
        {"lumen", "First Light", "Lumen", "lumen.ogg", std::nullopt},
        {"bloom", "Slow Bloom", "Slow Bloom", "bloom.ogg", std::nullopt},
        {"silk", "Slow Bloom", "Silk and Rain", "silk.ogg", std::nullopt},
        {"orbit", "Soft Geometry", "Slow Orbit", "orbit.ogg", std::nullopt},
        {"hollow", "Northern Lines", "Hollow Hills", "hollow.ogg", std::nullopt},
        {"willow", "Meadow Hours", "Willow", "willow.ogg", std::nullopt},
        {"ripple", "Paper Tides", "Ripples", "ripple.ogg", std::nullopt},
        {"amber", "Meadow Hours", "Amber Evening", "amber.ogg", std::nullopt},
        {"cinder", "Ash and Cinder", "Cinder", "cinder.ogg", std::nullopt},
        {"haze", "Small Hours", "Heat Haze", "haze.ogg", std::nullopt},
        {"north", "Northern Lines", "True North", "north.ogg", std::nullopt},
        {"quiet", "Small Hours", "The Quiet Hour", "quiet.ogg", std::nullopt},
        {"prism", "Soft Geometry", "Prism", "prism.ogg", std::nullopt},
    };
    return tracks;
}

std::string ARTIST_LINK_DOWNLOAD() {
    std::string apple = build_settings::get("ARTIST_LINK_DOWNLOAD");
    const device::Device& d = device::get();
    // Amazon is tested first, so it wins if a device carries both flags. The Apple link is handed
    // over as the fallback for a store without its own setting.
    if (d.isAmazon) return build_settings::get("ARTIST_LINK_DOWNLOAD_AMAZON", apple);
    if (d.isGoogle) return build_settings::get("ARTIST_LINK_DOWNLOAD_GOOGLE", apple);
    return apple;
}

std::string ARTIST_LINK_STREAM() {
    return build_settings::get("ARTIST_LINK_STREAM");
}

std::vector<AlbumLinks> LINKS() {
    const std::string download = ARTIST_LINK_DOWNLOAD();
    const std::string stream = ARTIST_LINK_STREAM();
    // Must stay the first record, since albums without a record of their own are given this one.
    std::vector<AlbumLinks> links{{"Unreleased", download, download, download, stream}};
    for (const std::string& album : albumTitles()) {
        const std::string stem = settingStem(album);
        // The fields follow the order of AlbumLinks: Apple, Google, Amazon, streaming. Amazon has
        // no key per album and takes the artist's link directly.
        links.push_back({album, build_settings::get(stem + "_ITUNES", download),
                         build_settings::get(stem + "_GOOGLE", download), download,
                         build_settings::get(stem + "_SPOTIFY", stream)});
    }
    return links;
}

}  // namespace music

/*
 * Decides when to prompt for a rating, shows the prompt and keeps the answers on disk. askToRate
 * counts a call and, when a prompt is due, hands over to ask, which runs the caller's callback or
 * shows an alert whose button comes back through answered to rate or neverRate. Those change
 * state_, tell the listener and then save, so the listener runs before the new state is written.
 * load runs in create and sets readOnly_, which save obeys. The mark that a first prompt has
 * happened lives in the settings, apart from the saved state.
 */
#include "game/libs/OmbriRating.hpp"

#include <filesystem>
#include <limits>

#include "engine/files/Files.hpp"
#include "engine/files/JsonFile.hpp"
#include "engine/native/Native.hpp"
#include "engine/system/Log.hpp"
#include "game/libs/collaborators.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "services/analytics.hpp"

namespace {

// Three small values; anything larger is not ours.
constexpr files::JsonLimits kLimits{.maxBytes = 4096, .maxDepth = 2};

std::filesystem::path filePath() {
    return files::pathFor(OmbriRating::kFile, files::Directory::Documents);
}

// Accepts 0 up to the largest int; 3.0 is refused because it is held as a floating-point number.
// An unsigned value too large for int64_t comes out negative and is refused as well.
std::optional<int> countOf(const nlohmann::json& value) {
    if (!value.is_number_integer()) return std::nullopt;
    auto n = value.get<int64_t>();
    if (n < 0 || n > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(n);
}

}  // namespace

std::shared_ptr<OmbriRating> OmbriRating::create(Options options) {
    // The constructor is private, so std::make_shared could not call it. ask needs a shared owner
    // for weak_from_this.
    std::shared_ptr<OmbriRating> rating(new OmbriRating(std::move(options)));
    rating->load();
    return rating;
}

std::optional<OmbriRating::State> OmbriRating::parse(std::string_view text) {
    files::StoredJson stored = files::parseJson(text, kLimits);
    // Three members here and three successful lookups below together rule out extra keys.
    if (stored.status != files::JsonStatus::Ok || !stored.value.is_object() || stored.value.size() != 3)
        return std::nullopt;
    const auto& v = stored.value;
    auto rated = v.find("hasRated"), can = v.find("canRate"), count = v.find("currentCheckCount");
    if (rated == v.end() || can == v.end() || count == v.end()) return std::nullopt;
    auto checks = countOf(*count);
    if (!rated->is_boolean() || !can->is_boolean() || !checks) return std::nullopt;
    return State{.hasRated = rated->get<bool>(), .canRate = can->get<bool>(), .currentCheckCount = *checks};
}

std::string OmbriRating::encode(const State& state) {
    return nlohmann::json{{"hasRated", state.hasRated},
                          {"canRate", state.canRate},
                          {"currentCheckCount", state.currentCheckCount}}
        .dump();
}

void OmbriRating::load() {
    files::StoredJson stored = files::loadJson(filePath(), kLimits);
    readOnly_ = stored.status == files::JsonStatus::Unreadable;
    if (readOnly_) logging::print("rating: " + std::string(kFile) + " exists but " + stored.problem);
    if (stored.status == files::JsonStatus::Missing || readOnly_) return;
    auto found = stored.status == files::JsonStatus::Ok ? parse(stored.text) : std::nullopt;
    if (found) {
        state_ = *found;
        return;
    }
    // A broken file is kept for a look before the next save replaces it.
    auto aside = files::moveAside(filePath());
    logging::print("rating: " + std::string(kFile) + " is broken; " +
                   (aside ? "kept as " + aside->filename().string() : "it could not be moved aside"));
    // When the move failed, the damaged file still occupies the path, so saving stays off and its
    // contents survive.
    readOnly_ = !aside;
}

bool OmbriRating::save() {
    if (readOnly_) return false;
    return files::writeFileAtomically(filePath(), encode(state_));
}

void OmbriRating::askToRate() {
    if (state_.hasRated || !state_.canRate) return;
    ++state_.currentCheckCount;
    // With the setting still unset and askFrequency 3, the first call asks at once and the count
    // returns to 0; later calls count 1, 2 and ask at 3.
    if (!settings::read(settings::keys::ratingInitialized) ||
        state_.currentCheckCount >= options_.askFrequency) {
        settings::set(settings::keys::ratingInitialized, true);
        ask();
        tell("rateRequested");
        state_.currentCheckCount = 0;
    }
    save();
}

void OmbriRating::ask() {
    if (const auto* callback = std::get_if<AlertCallback>(&options_.alert)) {
        if (*callback) (*callback)();
        return;
    }
    const auto& texts = std::get<AlertTexts>(options_.alert);
    std::weak_ptr<OmbriRating> weak = weak_from_this();
    // The alert may outlive this object, so its listener holds a weak pointer and an answer that
    // comes too late is dropped.
    collaborators::showAlert(texts.title, texts.caption, texts.buttons, [weak](int button) {
        if (auto self = weak.lock()) self->answered(button);
    });
}

void OmbriRating::answered(int button) {
    // Buttons count from 1 in the order of AlertTexts::buttons. Button 2 leaves the state alone,
    // so later prompts stay possible.
    if (button == 1) {
        analytics::addDesignEvent("Rate:Yes", "Level");
        rate();
    } else if (button == 2) {
        analytics::addDesignEvent("Rate:NotNow", "Level");
    } else if (button == 3) {
        neverRate();
    }
}

void OmbriRating::rate() {
    const auto& store = options_.store;
    native::openURL(options_.isApple ? store.apple : store.amazonDevice ? store.amazon : store.google);
    state_.hasRated = true;
    tell("rated");
    save();
}

void OmbriRating::neverRate() {
    state_.canRate = false;
    tell("neverRate");
    save();
}

void OmbriRating::reset() {
    // The save replaces the file whole; removing it first would lose the count to a kill or a
    // failed write in between.
    state_.hasRated = false;
    state_.canRate = true;
    tell("reset");
    save();
}

void OmbriRating::tell(const std::string& phase) const {
    if (options_.listener) options_.listener(phase);
}

#include "game/startup.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "engine/backends/headless/Session.hpp"
#include "engine/display/Display.hpp"
#include "engine/native/AlertView.hpp"
#include "engine/native/Native.hpp"
#include "engine/scene/Composer.hpp"
#include "engine/scene/Runtime.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/SystemEvents.hpp"
#include "game/classes/instructions/Hint.hpp"
#include "game/classes/instructions/Level.hpp"
#include "game/classes/level/Menu.hpp"
#include "game/config.hpp"
#include "game/libs/OmbriRating.hpp"
#include "game/libs/build_settings.hpp"
#include "game/libs/calendar.hpp"
#include "game/libs/collaborators.hpp"
#include "game/libs/colors.hpp"
#include "game/libs/contrast_marks.hpp"
#include "game/libs/data/gamedata.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/data/userdata.hpp"
#include "game/libs/device.hpp"
#include "game/libs/effects/snow.hpp"
#include "game/libs/fonts.hpp"
#include "game/libs/globals.hpp"
#include "game/libs/leaderboards.hpp"
#include "game/libs/music.hpp"
#include "game/reset.hpp"
#include "game/scenes/scene_kind.hpp"
#include "game/wiring.hpp"
#include "services/analytics.hpp"
#include "services/daily_scores.hpp"
#include "services/local_game_services.hpp"
#include "services/push.hpp"

namespace startup {
namespace {

using collaborators::call;
using collaborators::slots;

// Sent to analytics as the build.
constexpr const char* kBuildName = "2.1";

// A chapter's name from its chapter file, or from the constant table when the file is unreadable.
std::string chapterName(int pathid) {
    std::string name = gamedata::getPathName(pathid);
    return name.empty() ? globals::pathName(pathid) : name;
}

void createBackground() {
    double width = display::contentWidth(), height = display::contentHeight();
    // One and a half times the content size and centred, so it reaches a quarter of the width and
    // height past each edge of the content area.
    auto background =
        display::newRect(display::backgroundLayer(), width / 2, height / 2, width * 1.5, height * 1.5);
    background->setFillColor(1, 1, 1);
    background->name = "BACKGROUND";
    globals::BACKGROUND = background;
}

void createRatingPrompt() {
    using globals::translate;
    collaborators::RatingConfig rating;
    rating.appID = globals::APP_ID();
    rating.isApple = device::get().isiOS;
    rating.askFrequency = globals::RATE_FREQUENCY;
    rating.title = translate("Enjoying Tessiva 3?");
    rating.caption = translate("Would you mind rating Tessiva 3? It helps so much.  Thank you!");
    rating.buttons = {globals::isInternational() ? translate("Yes!") : "Yes I'll Rate!",
                      translate("Remind Me Later"), translate("Never")};
    rating.listener = [](const std::string& phase) {
        if (phase == "rated") settings::set(settings::keys::rated, true);
    };
    if (slots().makeRatingPrompt) globals::RATING = slots().makeRatingPrompt(rating);
}

// Progress is keyed by the chapter's name, not its number, so the name must come from chapterName
// here as it does in unlockEverything.
void ensureProgressFiles() {
    for (int pathid = 1; pathid <= globals::PATH_COUNT; ++pathid) userdata::initPath(chapterName(pathid));
}

void unlockEverything() {
    for (int pathid = 1; pathid <= globals::PATH_COUNT; ++pathid) {
        std::string name = chapterName(pathid);
        userdata::setLevelProgress(name, 1, 100);
        userdata::unlockPath(name);
    }
}

void openFirstScene() {
    auto s = globals::switches();
    // DEBUG_PLAY_LEVEL has no effect unless DEBUG is on too. This way in skips the splash scene,
    // which otherwise starts the music, so the music is started here.
    if (s.DEBUG && s.DEBUG_PLAY_LEVEL) {
        call(slots().musicInit);
        composer::gotoScene(
            "level",
            {.effect = "fade", .time = 10, .params = {{"pathid", s.DEBUG_PATH}, {"levelid", s.DEBUG_LEVEL}}});
        return;
    }
    // A scene that is not there yet is logged by the scene manager and skipped.
    composer::gotoScene(firstSceneName(), {.effect = "fade", .time = 1000});
}

// Every scene change becomes an analytics event; the scene manager is watched once a frame. A
// scene changes only in a frame that runs for some other reason, so the watch alone keeps none coming.
void followScenes() {
    // The last name seen lives inside the callback and starts empty, so the first named scene
    // counts as a change.
    runtime::addEnterFrame(
        [last = std::string()](double) mutable {
            const std::string& now = composer::getSceneName();
            if (now == last) return;
            // Stored before the test for an empty name: an empty name sends no event but is
            // remembered, so a scene that comes back after one is reported again.
            last = now;
            if (!now.empty()) analytics::addDesignEvent("Scene:" + now, "Scene");
        },
        [] { return runtime::kNever; });
}

void startAnalytics() {
    const auto& facts = sys::facts();
    // Configured before the session starts. The device text joins the model and the pixel size, as
    // in "Model 1080x1920", and simulator runs are set inactive.
    analytics::configure({.gameKey = build_settings::get("ANALYTICS_GAME_KEY"),
                          .secretKey = build_settings::get("ANALYTICS_SECRET_KEY"),
                          .build = kBuildName,
                          .device = facts.model + " " + std::to_string(facts.pixelWidth) + "x" +
                                    std::to_string(facts.pixelHeight),
                          .active = !facts.simulator});
    analytics::startSession();
    followScenes();
}

// The score server of the daily level: --scores when given, else the build's own (none when empty).
std::optional<std::string>& scoresOverride() {
    static std::optional<std::string> url;
    return url;
}

void startDailyScores() {
    const std::string url = scoresOverride().value_or(build_settings::get("DAILY_SCORES_URL"));
    if (!daily_scores::configure(url))
        logging::print("daily scores: DAILY_SCORES_URL is not a server's URL; none is used");
}

// What this build has no module for is said once, in the simulator, so nothing the game asks of
// a missing module (a score, an achievement, a prompt) goes without a word.
void logUnfilledWiring() {
    if (!sys::facts().simulator) return;
    for (const auto& gap : game::unfilled())
        logging::print("wiring: nothing fills " + gap.entry + ": " + gap.consequence);
}

std::string lowerCase(std::string text) {
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // bytes above 127 become where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "KEY JSON" split at the first blank.
// Settings are flat; an expected value nested deeper than this is a mistake, and printing one
// nested thousands deep would run out of stack.
constexpr int kExpectedDepthLimit = 64;

// The key and the expected value of an expect-setting line; an error message, empty when good.
std::string splitSettingCheck(const std::string& rest, std::string& key, nlohmann::json& expected) {
    const std::string malformed = "expect-setting needs a key and a JSON value (null for absent)";
    size_t blank = rest.find(' ');
    // Only the first blank separates, so the JSON may hold blanks itself: "lastPathUsed 3" gives
    // the key lastPathUsed and the number 3, while a key alone is malformed.
    if (blank == std::string::npos) return malformed;
    key = rest.substr(0, blank);
    bool tooDeep = false;
    // Values past the limit are dropped as they are read, so nothing deep is ever built.
    auto bound = [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        // Dropping a value does not make the parse fail; the rest would pass as a shorter
        // document. The flag is what turns the drop into an error.
        if (depth > kExpectedDepthLimit) tooDeep = true;
        return depth <= kExpectedDepthLimit;
    };
    // The last argument turns exceptions off, so bad syntax comes back as a discarded value,
    // tested on the next line.
    expected = nlohmann::json::parse(rest.substr(blank + 1), bound, false);
    if (key.empty() || expected.is_discarded()) return malformed;
    if (tooDeep)
        return "expect-setting: the JSON value is nested deeper than " + std::to_string(kExpectedDepthLimit) +
               " levels";
    return "";
}

std::shared_ptr<globals::RatingPrompt> makeRatingPrompt(const collaborators::RatingConfig& config) {
    // A reference to a function does not carry its default arguments, so the empty fallback is
    // written out at each call.
    const auto& link = build_settings::get;
    return OmbriRating::create(
        {.appID = config.appID,
         .isApple = config.isApple,
         .askFrequency = config.askFrequency,
         .alert = OmbriRating::AlertTexts{config.title, config.caption, config.buttons},
         .listener = config.listener,
         .store = {.apple = link("STORE_URL_APPLE", ""),
                   .google = link("STORE_URL_GOOGLE", ""),
                   .amazon = link("STORE_URL_AMAZON", ""),
                   .amazonDevice = device::get().isAmazon}});
}

// Game services, push and the rating prompt; the level's scores and achievements go to the boards.
void wireServices(collaborators::Slots& slots) {
    const auto& sans = fonts::families().sanfrancisco;
    game_services::setClient(std::make_unique<game_services::LocalGameServices>(
        game_services::ScreenStyle{.font = sans.at("regular"), .boldFont = sans.at("semibold")}));
    slots.leaderboardsInit = [] { leaderboards::init(); };
    // Chapter and score are both optional and are handed on as they come, absent ones included.
    slots.leaderboardsShow = [](std::optional<int> pathid, std::optional<int> score) {
        leaderboards::show(pathid, score);
    };
    slots.leaderboardsShowAchievements = [] { leaderboards::showAchievements(); };
    slots.pushInit = [](const std::string& serviceID, const std::string& senderID) {
        // Whatever a notification carries, the game takes no action on it.
        push::client().init({.serviceID = serviceID,
                             .senderID = senderID,
                             .autoRegister = false,
                             .onNotification = [](const nlohmann::json&) {}});
    };
    slots.makeRatingPrompt = makeRatingPrompt;
    auto& services = game::wiring().services;
    services.postScore = [](int pathid, int score) { leaderboards::post(pathid, score); };
    services.postPathAchievement = [](const std::string& name) { leaderboards::postPathAchievement(name); };
    services.postGridAchievement = [](int huecount) { leaderboards::postMasterAchievement(huecount); };
    services.postDailyScore = [](int score) { leaderboards::postDaily(score); };
}

}  // namespace

void writeFirstRunSettings() {
    if (settings::read(settings::keys::initialized)) return;
    using namespace settings::keys;
    settings::setAll({{initialized, true},
                      {installStamp, globals::localTimeStamp()},
                      {musicVolume, musicVolume.fallback},
                      {effectsVolume, effectsVolume.fallback},
                      {onboarded, false},
                      {lastPathUsed, globals::getInitialPathID()}});
}

void applyHolidayRule() {
    if (globals::getInitialPathID() != 1 || settings::read(settings::keys::holidayInitiated)) return;
    settings::setAll({{settings::keys::holidayInitiated, true},
                      {settings::keys::introShown, false},
                      {settings::keys::lastPathUsed, 1}});
}

std::string firstSceneName() {
    return settings::read(settings::keys::introShown) ? "splash" : "default";
}

void wire() {
    game::wiring().menu = [](const display::GroupPtr& parent, int pathid, int levelid,
                             const game::Data::RecordPtr& record,
                             game::LevelHost* host) -> std::shared_ptr<game::LevelMenu> {
        return game::level::Menu::create(
            {.parent = parent, .pathid = pathid, .levelid = levelid, .leveldata = record, .host = host});
    };
    game::wiring().levelInstructions = [](const display::GroupPtr& parent, game::Level& level,
                                          game::LevelMenu* menu) -> std::shared_ptr<game::Instructions> {
        return game::instructions::Level::create({.parent = parent, .level = &level, .menu = menu});
    };
    game::wiring().hintInstructions = [](const display::GroupPtr& parent, game::Level& level,
                                         game::LevelMenu* menu) -> std::shared_ptr<game::Instructions> {
        return game::instructions::Hint::create({.parent = parent, .level = &level, .menu = menu});
    };
    auto& slots = game::wiring().slots;
    slots.musicInit = [] { music::init(); };
    slots.musicFadeIn = [] { music::fadeIn(); };
    slots.musicQuiet = [] { music::setQuiet(); };
    slots.musicReset = [] {
        music::fadeOut();
        music::reset();
    };
    slots.startSnow = [] { snow::start(); };
    slots.stopSnow = [] { snow::stop(); };
    wireServices(slots);
    logUnfilledWiring();
}

native::AlertStyle alertStyle() {
    native::AlertStyle style;
    const auto& raleway = fonts::families().raleway;
    // Only the international face carries every language's script.
    const bool international = globals::isInternational();
    style.titleFont = international ? fonts::getInternationalFont() : raleway.at("bold");
    style.messageFont = international ? fonts::getInternationalFont() : raleway.at("regular");
    style.buttonFont = international ? fonts::getInternationalFont() : raleway.at("bold");
    // The callouts' look: dark text on a white bubble; buttons dark with white captions.
    const auto text = colors::hexToRGB("404040");
    style.panel = {1, 1, 1, 1};
    style.title = {0, 0, 0, 1};
    style.message = {text.r, text.g, text.b, 1};
    style.button = {text.r, text.g, text.b, 1};
    style.buttonLabel = {1, 1, 1, 1};
    style.translate = [](const std::string& english) { return globals::translate(english); };
    return style;
}

void launch() {
    const auto& ids = build_settings::get;
    if (!device::get().isAmazon)
        call(slots().pushInit, ids("PUSH_SERVICE_ID", ""), ids("PUSH_SENDER_ID", ""));
    sys::seedRandomFromClock();
    display::setDefaultBackground(1, 1, 1);
    files::removeLeftoverTemporaries(files::directory(files::Directory::Documents));  // from a killed run
    settings::unload();  // the store reads this run's documents on first use
    logging::setPrinting(sys::facts().simulator);
    composer::setRecycleOnSceneChange(true);
    createBackground();
    globals::updateLanguage();
    native::setAlertStyle(alertStyle);
    createRatingPrompt();
    // Before anything reads a flag or a chapter: a reset cut short by the last run is done whole.
    userdata::finishInterruptedReset();
    globals::ONBOARDED = settings::read(settings::keys::onboarded);
    settings::load();
    writeFirstRunSettings();
    // A shipped chapter list that disagrees with the built-in table is named in the log; without a
    // log to name it in, the read is not worth its time at every launch.
    if (logging::isPrinting()) globals::checkChapterList();
    ensureProgressFiles();
    if (globals::switches().ENABLE_ALL_LEVELS) unlockEverything();
    applyHolidayRule();
    if (globals::getCurrentPathName() == "holiday" && !globals::switches().DEBUG_HIDE_EFFECTS)
        call(slots().startSnow);
    sys::setSystemEventListener(onSystemEvent);
    // Android's back key; on the desktop Escape and Backspace send it.
    input::addKeyListener(onKey);
    openFirstScene();
    startAnalytics();
    // Solves queued by an earlier run go out now.
    startDailyScores();
}

bool onSystemEvent(const std::string& type) {
    bool start = type == "applicationStart", resume = type == "applicationResume";
    if (start || resume) {
        globals::updateLanguage();
        call(slots().musicFadeIn);
        if (start || device::get().isiOS) call(slots().leaderboardsInit);
        if (resume) analytics::startSession();
        // Back from the background the network may be back too.
        if (resume) daily_scores::resume();
        return true;
    }
    if (type == "applicationSuspend") call(slots().musicQuiet);
    return false;
}

bool onKey(const std::string& name, input::KeyPhase phase) {
    if (lowerCase(name) != "back" || phase != input::KeyPhase::Down) return false;
    const auto kind = game::sceneKindOnShow();
    if (kind == game::SceneKind::Level || kind == game::SceneKind::Restart) {
        composer::gotoScene("home", {.effect = "fade", .time = 500});
        return true;
    }
    native::requestExit();
    return true;
}

std::vector<app::ExtraOption> options() {
    return {{.name = "--events",
             .valueName = "FILE",
             .help = "append every analytics design event to FILE, one JSON object a line",
             .apply = [](const std::string& file) -> std::string {
                 if (analytics::setEventsFile(file)) return "";
                 return "--events: cannot append to " + file;
             }},
            {.name = "--scores",
             .valueName = "URL",
             .help = "send solved daily levels to the score server at URL (http://HOST[:PORT]) instead of "
                     "the build's",
             .apply = [](const std::string& url) -> std::string {
                 if (url.empty() || !daily_scores::isServerUrl(url))
                     return "--scores needs http://HOST[:PORT][/PATH]";
                 scoresOverride() = url;
                 return "";
             }}};
}

std::vector<headless::Command> commands() {
    headless::Command expectSetting;
    expectSetting.name = "expect-setting";
    expectSetting.synopsis = "expect-setting KEY JSON";
    expectSetting.check = [](const std::string& rest) -> std::string {
        std::string key;
        nlohmann::json expected;
        return splitSettingCheck(rest, key, expected);
    };
    expectSetting.run = [](headless::Session&, const std::string& rest) -> std::string {
        std::string key;
        nlohmann::json expected;
        std::string malformed = splitSettingCheck(rest, key, expected);
        if (!malformed.empty()) return malformed;
        auto value = settings::get(key);
        nlohmann::json actual = value ? *value : nlohmann::json();
        if (actual == expected) return "";
        return "setting " + key + " is " + (value ? actual.dump() : "absent") + ", expected " +
               expected.dump();
    };
    // Appends a line for every mark on the stage, against what it stands on, to FILE.
    headless::Command contrast;
    contrast.name = "contrast";
    contrast.synopsis = "contrast FILE LABEL";
    contrast.check = [](const std::string& rest) -> std::string {
        auto space = rest.find_first_of(" \t");
        const bool both =
            space != std::string::npos && rest.find_first_not_of(" \t", space) != std::string::npos;
        return both ? "" : "needs a file name and a label";
    };
    contrast.run = [](headless::Session& session, const std::string& rest) -> std::string {
        auto space = rest.find_first_of(" \t");
        const std::string file = rest.substr(0, space);
        const auto from = rest.find_first_not_of(" \t", space);
        if (space == std::string::npos || from == std::string::npos) return "needs a file name and a label";
        std::string label = rest.substr(from);
        // "@showcase" in a label stands for the home menu's showcase on show.
        if (auto at = label.find("@showcase"); at != std::string::npos)
            label.replace(at, 9, contrast_marks::topmostNamed("showcase "));
        std::ofstream out(file, std::ios::app);
        if (!out) return "cannot append to " + file;
        for (const auto& mark : contrast_marks::measure([&] { return session.draw(); }))
            out << contrast_marks::describe(label, mark) << "\n";
        return out ? "" : "cannot write to " + file;
    };
    return {expectSetting, contrast};
}

app::Hooks hooks() {
    game::installReset();
    app::Hooks hooks;
    hooks.contentArea = [](const sys::Facts&) {
        device::reload();
        auto size = config::contentSize();
        return app::ContentArea{size.width, size.height};
    };
    hooks.start = launch;
    hooks.options = options();
    hooks.commands = commands();
    // --date keeps to the days the daily levels count, as the daily section and the level do.
    constexpr auto first = calendar::FIRST_DATE, last = calendar::LAST_DATE;
    hooks.dates = {{first.year, first.month, first.day}, {last.year, last.month, last.day}};
    return hooks;
}

}  // namespace startup

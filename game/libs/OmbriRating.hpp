#pragma once
// The rating prompt: now and then after a solved level it asks the player to rate the app in the
// device's store. It counts the occasions, asks on the first one and on every askFrequency-th after
// it, opens the store page when the player agrees, and asks no more after "Never" or a rating. What
// it knows lives in "rate.dat" in the documents folder (replaced atomically); a file that does not
// decode reads as a fresh install. Start-up makes the one instance and keeps it in globals::RATING.
//   auto rating = OmbriRating::create({.appID = id, .isApple = true, .alert = texts});
//   rating->askToRate();
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "game/libs/globals.hpp"

class OmbriRating : public globals::RatingPrompt, public std::enable_shared_from_this<OmbriRating> {
  public:
    static constexpr const char* kFile = "rate.dat";

    struct AlertTexts {
        std::string title;
        std::string caption;
        std::vector<std::string> buttons;  // rate, later, never
    };
    // Called instead of the prompt's own alert.
    using AlertCallback = std::function<void()>;
    // Hears "rateRequested", "rated", "neverRate" and "reset".
    using Listener = std::function<void(const std::string& phase)>;

    // The store pages rate() opens with the system's link opener.
    struct StoreLinks {
        std::string apple{};  // the page of appID
        std::string google{};
        std::string amazon{};
        bool amazonDevice = false;  // off Apple, the Amazon store instead of Google's
    };

    struct Options {
        std::string appID{};
        bool isApple = false;
        int askFrequency = globals::RATE_FREQUENCY;
        std::variant<AlertTexts, AlertCallback> alert{};
        Listener listener{};
        StoreLinks store{};
    };

    // What "rate.dat" holds.
    struct State {
        bool hasRated = false;
        bool canRate = true;
        int currentCheckCount = 0;
        bool operator==(const State&) const = default;
    };

    // Makes the prompt and reads "rate.dat".
    static std::shared_ptr<OmbriRating> create(Options options);

    // Counts an occasion and asks when it is time.
    void askToRate() override;
    // Opens the store's rating page and records that the player rated.
    void rate();
    // Records that the player never wants to be asked.
    void neverRate();
    // Forgets the player's answers; the count and "ratingInitialized" stay.
    void reset() override;
    // Writes "rate.dat"; false when it could not be written.
    bool save();
    // Reads "rate.dat"; the starting values when it is missing or does not decode.
    void load();

    const State& state() const { return state_; }
    const Options& options() const { return options_; }

    // The state in a file's text: an object with exactly the three keys, of their kinds; nullopt
    // for anything else. Touches no file.
    static std::optional<State> parse(std::string_view text);
    // The file's text for a state.
    static std::string encode(const State& state);

  private:
    explicit OmbriRating(Options options) : options_(std::move(options)) {}
    void ask();
    void answered(int button);
    void tell(const std::string& phase) const;

    Options options_;
    State state_;
    bool readOnly_ = false;  // the file exists but cannot be read: never written over
};

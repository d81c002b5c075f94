/*
 * Looks up a text by key and language in a table read from translations.json on first use. Loading
 * tries a small strict reader first and turns to the general JSON parser only when that one
 * refuses the text. Both yield the same Entries, held with the loaded flag and a lazily made JSON
 * copy in one Store, which reload empties so that the next lookup reads the file again. The two
 * read functions at the end run one reader each on a given text and leave the Store alone.
 */
#include "game/libs/translations.hpp"

#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/files/Files.hpp"
#include "engine/files/JsonFile.hpp"
#include "engine/system/Log.hpp"
#include "engine/system/Resets.hpp"

namespace translations {
namespace {

constexpr const char* kFile = "translations.json";

// Language code and text, in the order of the file; an entry has about ten.
using Texts = std::vector<std::pair<std::string, std::string>>;
using Entries = std::unordered_map<std::string, Texts>;

// The JSON copy is derived from the entries, so the two must be dropped together, as reload does
// by replacing the whole Store.
struct Store {
    bool loaded = false;
    Entries entries;
    std::optional<nlohmann::json> asJson;  // made only when the whole table is asked for
};

// Gives the Store without loading it; lookups go through store(), which loads first.
Store& raw() {
    static Store s;
    return s;
}

// Read again from the table on next use.
[[maybe_unused]] const bool registered = resets::add("translations", [] { reload(); });

// Reads the plain form: white space, one object of objects of strings. Anything else stops it
// (false), and the text is left to the full reader, which alone decides what is kept of it.
class PlainReader {
  public:
    explicit PlainReader(std::string_view text) : text_(text) {}

    // On false the entries may be partly filled, so the caller must discard them. A repeated key
    // also gives false, as does anything but blanks after the closing brace.
    bool read(Entries& entries) {
        if (!take('{')) return false;
        if (take('}')) return atEnd();
        do {
            std::string key;
            if (!string(key) || !take(':') || !take('{')) return false;
            auto [entry, fresh] = entries.try_emplace(std::move(key));
            if (!fresh || !record(entry->second)) return false;
        } while (take(','));
        return take('}') && atEnd();
    }

  private:
    bool record(Texts& texts) {
        if (take('}')) return true;
        do {
            std::string language, text;
            if (!string(language) || !take(':') || !string(text)) return false;
            // A language named twice in one entry is refused too; with about ten texts a plain
            // scan is enough.
            for (const auto& [known, unused] : texts)
                if (known == language) return false;
            texts.emplace_back(std::move(language), std::move(text));
        } while (take(','));
        return take('}');
    }

    void skipBlanks() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }

    // Skips blanks, then moves past c only if it comes next. A failed take consumes no more than
    // blanks, so callers can try ',' and then '}' at the same place.
    bool take(char c) {
        skipBlanks();
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }

    bool atEnd() {
        skipBlanks();
        return at_ == text_.size();
    }

    // Gives 0 past the end, which lies in none of the ranges sequenceLength tests, so a sequence
    // cut off by the end of the text is refused without a bounds check there. The cast keeps bytes
    // from 0x80 up from turning negative where char is signed.
    unsigned char byte(size_t i) const { return i < text_.size() ? static_cast<unsigned char>(text_[i]) : 0; }

    // A string with simple escapes and well-formed UTF-8, as the JSON grammar has them.
    bool string(std::string& out) {
        if (!take('"')) return false;
        while (at_ < text_.size()) {
            const size_t run = at_;
            // Plain ASCII is copied a run at a time; the run stops at a quote, a backslash, a
            // control character, a byte from 0x80 up or the end.
            while (at_ < text_.size() && byte(at_) >= 0x20 && byte(at_) < 0x80 && text_[at_] != '"' &&
                   text_[at_] != '\\')
                ++at_;
            out.append(text_.substr(run, at_ - run));
            const unsigned char c = byte(at_);
            if (at_ >= text_.size() || c < 0x20) return false;
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c == '\\') {
                if (!escape(out)) return false;
                continue;
            }
            // Only bytes from 0x80 up get this far.
            const size_t length = sequenceLength(at_);
            if (length == 0) return false;
            out.append(text_.substr(at_, length));
            at_ += length;
        }
        return false;
    }

    // \uXXXX is left to the full reader with its surrogate pairs.
    bool escape(std::string& out) {
        static constexpr std::pair<char, char> kSimple[] = {{'"', '"'},  {'\\', '\\'}, {'/', '/'},
                                                            {'b', '\b'}, {'f', '\f'},  {'n', '\n'},
                                                            {'r', '\r'}, {'t', '\t'}};
        // A backslash that ends the text yields '\0', which matches no entry in the list and so
        // fails.
        const char c = at_ + 1 < text_.size() ? text_[at_ + 1] : '\0';
        for (const auto& [name, meaning] : kSimple) {
            if (c != name) continue;
            out.push_back(meaning);
            at_ += 2;
            return true;
        }
        return false;
    }

    // The length of the well-formed UTF-8 sequence of two to four bytes at i; 0 when it is not one
    // (overlong forms, surrogates and code points past U+10FFFF are not).
    size_t sequenceLength(size_t i) const {
        auto in = [this](size_t at, unsigned low, unsigned high) {
            return byte(at) >= low && byte(at) <= high;
        };
        const unsigned lead = byte(i);
        // C2 is the lowest lead because C0 and C1 could only begin overlong forms.
        if (lead >= 0xC2 && lead <= 0xDF) return in(i + 1, 0x80, 0xBF) ? 2 : 0;
        if (lead >= 0xE0 && lead <= 0xEF) {
            // Only the second byte's range depends on the lead. E2 82 AC passes with 80 to BF and
            // gives 3; ED A0 80, a surrogate, fails because A0 is above 9F.
            const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
            return in(i + 1, low, high) && in(i + 2, 0x80, 0xBF) ? 3 : 0;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            // F4 8F BF BF, which is U+10FFFF, gives 4; F4 90 would go beyond it and gives 0.
            const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
            return in(i + 1, low, high) && in(i + 2, 0x80, 0xBF) && in(i + 3, 0x80, 0xBF) ? 4 : 0;
        }
        return 0;
    }

    std::string_view text_;
    size_t at_ = 0;
};

// The full reader keeps only well-formed entries: a record of texts. Anything else is dropped
// with a log line.
std::optional<Entries> fullEntries(std::string_view text) {
    files::StoredJson stored = files::parseJson(text);
    if (stored.status != files::JsonStatus::Ok || !stored.value.is_object()) return std::nullopt;
    Entries entries;
    for (auto& [key, record] : stored.value.items()) {
        if (!record.is_object()) {
            logging::print("translations: entry is not a record: " + key);
            continue;
        }
        // The entry is made before its texts are looked at, so a record without a single string
        // still counts for hasEntry. Values that are not strings are skipped without a log line.
        Texts& texts = entries[key];
        for (auto& [language, value] : record.items()) {
            if (value.is_string()) texts.emplace_back(language, std::move(value.get_ref<std::string&>()));
        }
    }
    return entries;
}

// The entries are local, so what was read before a refusal never reaches the caller.
std::optional<Entries> plainEntries(std::string_view text) {
    Entries entries;
    if (!PlainReader(text).read(entries)) return std::nullopt;
    return entries;
}

nlohmann::json toJson(const Entries& entries) {
    nlohmann::json table = nlohmann::json::object();
    for (const auto& [key, texts] : entries) {
        // Starts as an empty object so that an entry without texts comes out as {} and not as
        // null.
        nlohmann::json& record = table[key] = nlohmann::json::object();
        for (const auto& [language, text] : texts) record[language] = text;
    }
    return table;
}

const Store& store() {
    Store& s = raw();
    if (s.loaded) return s;
    // Set before the read, so a missing or malformed file is tried and logged once, and the table
    // stays empty until reload.
    s.loaded = true;
    const auto text =
        files::readFile(files::pathFor(kFile, files::Directory::Resource), files::JsonLimits{}.maxBytes);
    if (!text) {
        logging::print("translations: translations.json is missing");
        return s;
    }
    auto entries = plainEntries(*text);
    if (!entries) entries = fullEntries(*text);
    if (entries)
        s.entries = std::move(*entries);
    else
        logging::print("translations: translations.json is not a JSON object");
    return s;
}

}  // namespace

bool hasEntry(const std::string& key) {
    return store().entries.count(key) > 0;
}

// The code must match exactly, and no other language is tried in its place. The text is returned
// as a copy, so it outlives a reload.
std::optional<std::string> lookup(const std::string& key, const std::string& language) {
    const auto& entries = store().entries;
    auto entry = entries.find(key);
    if (entry == entries.end()) return std::nullopt;
    for (const auto& [code, text] : entry->second)
        if (code == language) return text;
    return std::nullopt;
}

const nlohmann::json& table() {
    // Called for its loading alone: it returns a const Store, and the JSON copy has to be written
    // through raw().
    store();
    Store& s = raw();
    if (!s.asJson) s.asJson = toJson(s.entries);
    return *s.asJson;
}

// Destroys the JSON copy as well, so a reference obtained from table() must not be kept across
// this call.
void reload() {
    raw() = Store{};
}

std::optional<nlohmann::json> readPlain(std::string_view text) {
    auto entries = plainEntries(text);
    return entries ? std::optional(toJson(*entries)) : std::nullopt;
}

std::optional<nlohmann::json> readFull(std::string_view text) {
    auto entries = fullEntries(text);
    return entries ? std::optional(toJson(*entries)) : std::nullopt;
}

}  // namespace translations

/*
 * Turns stored text into JSON in stages, each of which can end with a status and a reason.
 * loadJson reads the file within the byte limit and hands the text to parseJson, which measures
 * nesting with nestingDepth before the recursive parser sees it.
 */
#include "engine/files/JsonFile.hpp"

#include "engine/files/Files.hpp"

namespace files {

// Scans once without recursion. For {"a":[1,"]"]} the depth goes to 1, then 2, the quoted bracket
// is skipped, and the answer is 2. With stopAbove 64 the scan ends at the 65th open level and
// returns 65.
int nestingDepth(std::string_view text, int stopAbove) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > stopAbove) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Surplus closing brackets are ignored, since a negative depth would hide later
            // nesting; the parser rejects such text.
            --depth;
        }
    }
    return deepest;
}

StoredJson parseJson(std::string_view text, const JsonLimits& limits) {
    StoredJson result;
    result.text = std::string(text);
    // Broken until parsing succeeds, so the early returns below need only give the problem.
    result.status = JsonStatus::Broken;
    result.blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    if (nestingDepth(text, limits.maxDepth) > limits.maxDepth) {
        result.problem = "it nests deeper than " + std::to_string(limits.maxDepth) + " levels";
        return result;
    }
    result.value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (result.value.is_discarded()) {
        // A discarded value is a parser marker, so callers get a plain null instead.
        result.value = nullptr;
        result.problem = "it is not valid JSON";
        return result;
    }
    result.status = JsonStatus::Ok;
    return result;
}

StoredJson loadJson(const std::filesystem::path& path, const JsonLimits& limits) {
    ReadResult read = files::read(path, limits.maxBytes);
    StoredJson result;
    switch (read.status) {
        case ReadStatus::Ok:
            return parseJson(read.text, limits);
        case ReadStatus::Missing:
            result.status = JsonStatus::Missing;
            break;
        case ReadStatus::Unreadable:
            result.status = JsonStatus::Unreadable;
            result.problem = "it cannot be read (" + read.error + ")";
            break;
        case ReadStatus::TooLarge:
            // The text stays empty here, because read() keeps nothing of a file over the limit.
            result.status = JsonStatus::Broken;
            result.problem = "it is larger than " + std::to_string(limits.maxBytes) + " bytes";
            break;
    }
    return result;
}

}  // namespace files

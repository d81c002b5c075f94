/*
 * Walks the arguments as pairs of option and value, filling a CommandLine that starts from the
 * defaults. The result carries options only if the whole list was read; help and every refusal
 * return early and leave it absent, so callers test help first and then options.
 */
#include "server/api/ServerCommandLine.hpp"

#include <charconv>

namespace scoreapi {

namespace {

// Writes to out only on success, so a refused value leaves the default in place.
bool number(const std::string& text, int low, int high, int& out) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "80x" reads 80 but ends early and
    // is refused. Empty text, a leading space or '+', and a value too big for int are refused as
    // well.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

}  // namespace

// The defaults in this text are written by hand and must be changed together with those in
// CommandLine.
std::string serverUsage() {
    return "usage: tessiva-server [OPTIONS]\n"
           "  --db URL            sqlite:PATH or postgresql://... (default: SQLite in the data folder)\n"
           "  --data DIR          the server's folder: its key and its default database (server-data)\n"
           "  --port N            the port to listen on (8787; 0 takes a free one)\n"
           "  --host ADDRESS      the address to listen on (127.0.0.1)\n"
           "  --resources DIR     the game's resources, for the daily levels' palettes (the build's)\n"
           "  --token-rate N      requests per player token and minute (30; 0: no limit)\n"
           "  --address-rate N    requests per address and minute (600; 0: no limit)\n";
}

ReadCommandLine readCommandLine(const std::vector<std::string>& args,
                                const std::filesystem::path& resources) {
    ReadCommandLine read;
    CommandLine options;
    options.resources = resources;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Tested before a value is demanded, as help takes none. After an option it is that
        // option's value: "--data --help" names a folder.
        if (arg == "--help" || arg == "-h") {
            read.help = true;
            return read;
        }
        if (i + 1 >= args.size()) {
            read.message = arg + " needs a value (or is not an option)";
            return read;
        }
        // Steps onto the value, and the loop's own step then moves to the next option. When an
        // option is repeated, the last value wins.
        const std::string& value = args[++i];
        bool ok = true;
        if (arg == "--db")
            options.db = value;
        else if (arg == "--data")
            options.data = value;
        else if (arg == "--host")
            options.host = value;
        else if (arg == "--resources")
            options.resources = value;
        else if (arg == "--port")
            ok = number(value, 0, 65535, options.port);
        else if (arg == "--token-rate")
            ok = number(value, 0, 1000000, options.tokenRate);
        else if (arg == "--address-rate")
            ok = number(value, 0, 1000000, options.addressRate);
        else {
            read.message = "unknown option " + arg;
            return read;
        }
        if (!ok) {
            read.message = arg + " takes a whole number in range, not " + value;
            return read;
        }
    }
    // Left until all arguments are read, so --data counts wherever it stands: "--data /srv" gives
    // sqlite:/srv/scores.sqlite3.
    if (options.db.empty()) options.db = "sqlite:" + (options.data / "scores.sqlite3").string();
    read.options = std::move(options);
    return read;
}

}  // namespace scoreapi

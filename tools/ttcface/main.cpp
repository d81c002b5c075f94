// Copies one face out of a font collection (.ttc) into a stand-alone font file, so that the
// engine, which opens the first face of a file, gets the Korean or Chinese face it was asked for.
//   ttcface COLLECTION INDEX OUTPUT
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Fonts store numbers high byte first. The caller makes sure that four bytes exist at the offset.
uint32_t read32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
uint16_t read16(const Bytes& b, size_t at) {
    return uint16_t(b[at] << 8 | b[at + 1]);
}

void write32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (24 - 8 * i));
}
void write16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}

// Adds up big-endian words modulo 2^32, with bytes past the length taken as zeros: 00 00 00 01 02
// gives 1 + 0x02000000 = 0x02000001.
uint32_t checksum(const Bytes& b, size_t at, size_t length) {
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < length ? b[at + i + k] : 0);
        sum += word;
    }
    return sum;
}

struct Table {
    uint32_t tag, offset, length;
};

// The face's tables, or nothing when the collection is malformed or the index is out of range.
std::optional<std::vector<Table>> faceTables(const Bytes& in, uint32_t index, uint32_t& sfntVersion) {
    // Each size test has to come before the reads it covers: collection header, offset list, face
    // header, table records, table data.
    if (in.size() < 12 || read32(in, 0) != 0x74746366 /* ttcf */) return std::nullopt;
    uint32_t count = read32(in, 8);
    if (index >= count || 12 + 4 * size_t(count) > in.size()) return std::nullopt;
    size_t face = read32(in, 12 + 4 * index);
    if (face + 12 > in.size()) return std::nullopt;
    sfntVersion = read32(in, face);
    uint16_t numTables = read16(in, face + 4);
    if (face + 12 + 16 * size_t(numTables) > in.size()) return std::nullopt;
    std::vector<Table> tables;
    for (uint16_t t = 0; t < numTables; ++t) {
        size_t rec = face + 12 + 16 * t;
        // The record's own checksum at rec + 4 is skipped, as buildFont computes a new one.
        // Offsets count from the start of the collection, not of the face.
        Table table{read32(in, rec), read32(in, rec + 8), read32(in, rec + 12)};
        // buildFont copies this range without a further check. Widening first keeps the 32-bit sum
        // from wrapping.
        if (size_t(table.offset) + table.length > in.size()) return std::nullopt;
        tables.push_back(table);
    }
    return tables;
}

Bytes buildFont(const Bytes& in, uint32_t sfntVersion, const std::vector<Table>& tables) {
    uint16_t n = uint16_t(tables.size());
    // The search fields come from the largest power of two not above n: ten tables give power 8
    // and log 3, so 128, 3 and 32 are written.
    uint16_t power = 1, log = 0;
    while (power * 2 <= n) power *= 2, ++log;
    // Room for the directory comes first, so a table's offset is final as soon as it is appended.
    Bytes out(12 + 16 * size_t(n), 0);
    write32(out, 0, sfntVersion);
    write16(out, 4, n);
    write16(out, 6, uint16_t(power * 16));
    write16(out, 8, log);
    write16(out, 10, uint16_t(n * 16 - power * 16));
    size_t headAt = 0;
    for (uint16_t t = 0; t < n; ++t) {
        const Table& table = tables[t];
        size_t at = out.size();
        out.insert(out.end(), in.begin() + table.offset, in.begin() + table.offset + table.length);
        // Pads to a multiple of four, say from 30 bytes to 32; the record keeps the unpadded
        // length.
        out.resize((out.size() + 3) & ~size_t(3), 0);
        // This has to happen before the table's checksum is taken below. The length test makes
        // sure the four bytes at 8 lie inside the table.
        if (table.tag == 0x68656164 /* head */ && table.length >= 12) {
            headAt = at;
            write32(out, at + 8, 0);  // checkSumAdjustment is recomputed over the new file
        }
        size_t rec = 12 + 16 * t;
        write32(out, rec, table.tag);
        write32(out, rec + 4, checksum(out, at, table.length));
        write32(out, rec + 8, uint32_t(at));
        write32(out, rec + 12, table.length);
    }
    // Zero can stand for "no head table" because tables start after the directory. The field was
    // zero while summing, so storing the difference makes the whole file add up to 0xB1B0AFBA.
    if (headAt) write32(out, headAt + 8, 0xB1B0AFBA - checksum(out, 0, out.size()));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: ttcface COLLECTION INDEX OUTPUT\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    // A file that can't be opened gives no bytes, which faceTables turns down.
    Bytes in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    uint32_t sfntVersion = 0;
    auto tables = faceTables(in, uint32_t(std::stoul(argv[2])), sfntVersion);
    if (!tables) {
        std::cerr << "ttcface: " << argv[1] << " has no face " << argv[2] << "\n";
        return 1;
    }
    Bytes out = buildFont(in, sfntVersion, *tables);
    std::string temporary = std::string(argv[3]) + ".part";
    // The unnamed stream closes at the end of this statement, before the rename; until then OUTPUT
    // is untouched.
    std::ofstream(temporary, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), out.size());
    if (std::rename(temporary.c_str(), argv[3]) != 0) {
        std::cerr << "ttcface: cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}

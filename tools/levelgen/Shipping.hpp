#pragma once
// The steps of making the shipped levels that run outside the game: the editor's pass straight
// through, the tutorial seed search, the checks, and the copy into data/.
#include <cstdint>
#include <optional>
#include <string>

namespace levelgen {

// Runs the editor's pass over every chapter with the documents directory as set; 0 on success.
int generate(uint64_t seed);

// The first seed from `from` on whose level 1 of chapters 1 and 2 suits the first-play tutorial.
std::optional<uint64_t> findTutorialSeed(uint64_t from);

// Checks every level of every chapter under root/data/levels, and their variety across the whole
// game; prints each problem; 0 when none.
int check(const std::string& root, const std::string& indicatorsFile, const std::string& designFile);

// Copies the chapter files (with their series added) and level files from documents/data/levels
// into data/levels, replacing what was there; 0 on success.
int ship(const std::string& documents, const std::string& data, const std::string& seriesFile);

}  // namespace levelgen

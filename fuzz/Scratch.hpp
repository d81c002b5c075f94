#pragma once
// Scratch folders for file readers: one root of this process's own under the system's temporary
// folder, holding documents/, caches/, tmp/ and res/ (the resource tree), emptied for every input
// so that nothing one input leaves behind (a file moved aside, a file written back) meets the next.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/files/Files.hpp"

namespace fuzz {

// Empties the scratch folders and points the engine's four directories at them; turns the log off.
void freshFolders();

// Writes the bytes as the file at `name` (a relative path) under the directory.
void put(files::Directory directory, const std::string& name, const uint8_t* data, size_t size);

}  // namespace fuzz

// Every benchmark reads the build's resource tree (fonts, pictures, levels), as the game does.
#include "engine/files/Files.hpp"

namespace {

const bool resourcesSet = [] {
    files::setDirectory(files::Directory::Resource, TESSIVA_RESOURCES_DIR);
    return true;
}();

}  // namespace

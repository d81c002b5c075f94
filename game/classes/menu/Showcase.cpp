/*
 * Builds the ordered list of showcase levels and picks the one the menu opens on. The two share
 * only positions: chooseFirst returns a number from 1 without looking at the list, so its range
 * has to fit inside whatever table returns.
 */
#include "game/classes/menu/Showcase.hpp"

#include "engine/system/System.hpp"
#include "game/libs/data/settings.hpp"
#include "game/libs/data/settings_keys.hpp"
#include "game/libs/globals.hpp"

namespace game {

namespace {

constexpr int kRandomFirstShowcases = 7;

}  // namespace

std::vector<Showcase> Showcase::table() {
    static const std::vector<Showcase> regular{
        {2, 30, 187, 27, 76},   {4, 30, 138, 108, 153}, {3, 1, 109, 160, 156}, {4, 1, 191, 0, 144},
        {2, 24, 221, 113, 135}, {3, 2, 123, 135, 83},   {2, 18, 149, 2, 113},  {2, 20, 222, 214, 168},
        {2, 26, 227, 243, 254}, {3, 15, 127, 164, 138}, {4, 4, 241, 184, 201}, {4, 20, 103, 154, 151},
        {2, 17, 99, 128, 114}};
    static const std::vector<Showcase> holiday{
        {1, 23, 94, 0, 11},     {4, 27, 166, 217, 223}, {4, 5, 246, 231, 251}, {1, 29, 225, 116, 131},
        {1, 27, 238, 164, 170}, {1, 22, 220, 68, 57},   {1, 21, 169, 82, 52}};
    std::vector<Showcase> result;
    // Putting the holiday records first shifts the regular ones: regular record 1 becomes showcase
    // 8, and a random first pick of 1 to 7 then lands on a holiday level.
    if (globals::getInitialPathID() == 1) result = holiday;
    result.insert(result.end(), regular.begin(), regular.end());
    return result;
}

int Showcase::chooseFirst() {
    if (globals::switches().ENABLE_ALL_LEVELS || !settings::read(settings::keys::introShown)) return 1;
    return sys::random(1, kRandomFirstShowcases);
}

}  // namespace game

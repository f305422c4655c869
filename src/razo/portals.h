#pragma once
// The five portals that a location may have, in the order that `portalpick` and the spawn points count them.
// They lie at the same spots everywhere; the backdrops have their doors there.

#include <array>

#include "stage/geometry.h"
#include "state/fields/razo_fields.h"

namespace marovelle {

constexpr int portalCount = 5;
constexpr int leftPortal = 1;
constexpr int rightPortal = 2;
constexpr int midPortal = 3;
constexpr int noPortal = 0;  // as a target

struct Portal {
    const char* name;  // "left" has the column `left`, the button `teleleftbt` and the art `leftportal`
    Field RazoFields::*target;
    Field RazoFields::*spawn;
    Point foot;
    double spawnX;
};

constexpr std::array<Portal, portalCount> portals{{
    {"left", &RazoFields::teleportleft, &RazoFields::spawnleft, {50, 440}, 90},
    {"right", &RazoFields::teleportright, &RazoFields::spawnright, {800, 440}, 760},
    {"mid", &RazoFields::teleportmid, &RazoFields::spawnmid, {425, 390}, 425},
    {"midleft", &RazoFields::teleportmidleft, &RazoFields::spawnmidleft, {235, 390}, 235},
    {"midright", &RazoFields::teleportmidright, &RazoFields::spawnmidright, {615, 390}, 615},
}};

// Counted from 1.
constexpr const Portal& portal(int number) {
    return portals.at(static_cast<std::size_t>(number - 1));
}

}  // namespace marovelle

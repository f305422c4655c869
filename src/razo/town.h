#pragma once
// The town's locations, the people who live in them and the places on the travel map, read once from
// assets/town/: `stage.once<Town>()`.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "razo/portals.h"
#include "stage/device.h"

namespace marovelle {

constexpr int hometown = 1;

enum class Facing { right = 1, left = 2 };

struct Resident {
    int number = 0;
    std::string name;
    int preset = 0;
    int favourite = 0;  // a tile of the gift picker
    int home = 0;
    int place = 0;
};

struct Location {
    struct Stand {
        double x = 0;
        Facing facing = Facing::right;
    };
    struct Way {
        int target = noPortal;
        int spawn = 0;
        int fromLevel = 0;  // shut for a player below this level
    };

    int number = 0;
    std::string name;
    int music = 0;
    std::array<std::optional<Stand>, npcPlaceCount> stands;
    std::array<Way, portalCount> ways;
    int gate = noPortal;  // the portal that has a level
    std::string marker;   // the art that shows while the gate is open
    int visitSpawn = midPortal;
};

struct Destination {
    int location = 0;
    std::string caption;
    std::string landmark;
    Point onMap;
};

class Town {
public:
    explicit Town(const Device& device);

    // Each is null where there is none.
    const Location* location(const Value& number) const;
    const Resident* resident(int number) const;
    const Resident* residentAt(const Value& location, int place) const;

    const std::map<int, Location>& locations() const { return locations_; }
    const std::vector<Resident>& residents() const { return residents_; }
    const std::vector<Destination>& destinations() const { return destinations_; }

private:
    std::map<int, Location> locations_;
    std::vector<Resident> residents_;
    std::vector<Destination> destinations_;
};

}  // namespace marovelle

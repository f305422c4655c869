/*
 * Reads the three town tables once, in the constructor, and then answers lookups from memory.
 * Nothing is added or removed after that, so the pointers that the lookups return stay good for as
 * long as the `Town` does. Cells that hold no usable value fall back to defaults instead of
 * stopping the load.
 */
#include "razo/town.h"

#include <algorithm>

#include "stage/table.h"
#include "stage/text.h"

namespace marovelle {
namespace {

// "240 R", or a dash.
std::optional<Location::Stand> readStand(std::string_view cell) {
    const auto parts = words(cell);
    if (parts.size() != 2) {
        return std::nullopt;
    }
    // "240 R" gives x 240 facing right. Any second word other than "R" means left, and a first
    // word that is no number gives x 0.
    return Location::Stand{parseNumber(parts[0]).value_or(0), parts[1] == "R" ? Facing::right : Facing::left};
}

// "12/3", or a dash. A portal that leads nowhere has the spawn point that it would usually have.
Location::Way readWay(std::string_view cell, int portalNumber) {
    // "12/3" leads to location 12 at spawn point 3. A dash has one part and leads nowhere; its
    // spawn point is then the opposite side, since someone who walks out on the left comes in on
    // the right.
    const auto parts = split(cell, '/');
    if (parts.size() != 2) {
        return {.spawn = portalNumber == leftPortal    ? rightPortal
                         : portalNumber == rightPortal ? leftPortal
                                                       : portalNumber};
    }
    return {parseInt(parts[0]).value_or(noPortal), parseInt(parts[1]).value_or(midPortal)};
}

Location readLocation(const Table::Row& row) {
    Location location;
    location.number = row.integer("location");
    location.name = row.text("name");
    location.music = row.integer("music");
    location.stands = {readStand(row.text("place1")), readStand(row.text("place2"))};
    // The array counts from 0 but the portals from 1, hence the separate counter. The level is
    // kept for the one portal that the gate column names; the others stay at 0.
    for (int number = 1; Location::Way & way : location.ways) {
        way = readWay(row.text(portal(number).name), number);
        if (row.text("gate") == portal(number).name) {
            way.fromLevel = row.integer("gatelevel");
            location.gate = number;
        }
        ++number;
    }
    location.marker = row.text("marker");
    location.visitSpawn = row.integer("visit", midPortal);
    return location;
}

}  // namespace

Town::Town(const Device& device) {
    const auto load = [&](const std::string& name) {
        return Table::load("town/" + name + ".tsv", device.assets, device.messages).rows();
    };
    for (const Table::Row& row : load("locations")) {
        // If two rows share a number, the later one wins here, while the searches through
        // `residents_` return the first match.
        locations_[row.integer("location")] = readLocation(row);
    }
    for (const Table::Row& row : load("cast")) {
        residents_.push_back({row.integer("npc"), row.text("name"), row.integer("preset"),
                              row.integer("favourite"), row.integer("home"), row.integer("place")});
    }
    for (const Table::Row& row : load("destinations")) {
        destinations_.push_back({row.integer("location"), row.text("caption"), row.text("landmark"),
                                 Point{row.number("x"), row.number("y")}});
    }
}

const Location* Town::location(const Value& number) const {
    const auto found = locations_.find(number.integer());
    // The search uses the integer form, and then the value itself has to equal the key, so that a
    // value which merely converts to a known number finds nothing.
    return found != locations_.end() && number == found->first ? &found->second : nullptr;
}

const Resident* Town::resident(int number) const {
    const auto found = std::ranges::find(residents_, number, &Resident::number);
    return found != residents_.end() ? &*found : nullptr;
}

const Resident* Town::residentAt(const Value& location, int place) const {
    const auto found = std::ranges::find_if(
        residents_, [&](const Resident& each) { return location == each.home && each.place == place; });
    return found != residents_.end() ? &*found : nullptr;
}

}  // namespace marovelle

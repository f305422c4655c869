/*
 * Draws one location and copies its people and ways into the root for the rest of the town.
 * `apply` does both in one pass: frame and backdrop, stands, ways, then marker and name. The
 * marker is decided from the target just written, so the ways must come before it.
 */
#include "razo/location_view.h"

#include "widgets/theme.h"

namespace marovelle {
namespace {

// Entries of the family "razo". The first two are the side portals' signs.
constexpr int doorSign = 3;
constexpr std::array<std::pair<std::string_view, int>, 2> markerArt{{{"secport", 4}, {"secport2", 5}}};

constexpr Rect nameRoom{0, 0, 420, 34};

Clip& addArt(Clip& holder, std::string name, int entry, Point foot) {
    return holder.add<Picture>(std::move(name), "razo/" + std::to_string(entry), foot);
}

}  // namespace

LocationView::LocationView(Place place)
    : GameClip(std::move(place)),
      backdrop_(add<Backdrop>("", "location")),
      markers_(add("")),
      signposts_(add("")),
      signs_("", portalCount,
             [this](const std::string&, int number) -> Clip& {
                 // Portals 1 and 2 have signs of their own; 3, 4 and 5 share entry 3.
                 return addArt(signposts_, portal(number).name + std::string("portal"),
                               std::min(number, doorSign), portal(number).foot);
             }),
      namex(add("namex")),
      plaque_(namex.add<Shape>("", ShapeLook{})),
      pin_(namex.add<Picture>("", "icon/pin", Point{}, 0.8)),
      name_(namex.add<TextField>("namex", Rect::around({12, 0}, nameRoom.size()), theme::label(19))) {
    namex.moveTo(stageRect.centre().x, theme::topBarHeight + 26);
    letPointerThrough();
}

void LocationView::apply(const Location& location) {
    stopAt(location.number);
    backdrop_.stopAt(location.number);
    for (int place = 1; const auto& stand : location.stands) {
        // An empty stand is marked by 0, and its old position and facing stay in the root, so test
        // `npcchar` before reading them.
        root.npcchar[place] = stand ? place : 0;
        if (stand) {
            root.npcxpos[place] = stand->x;
            root.npcflip[place] = stand->facing;
        }
        ++place;
    }
    for (int number = 1; const Location::Way& way : location.ways) {
        // A way from level 5 is written as `noPortal` for a player of level 4, and is opened when
        // `apply` next runs after level 5 is reached.
        root.*portal(number).target = root.levelnum < way.fromLevel ? noPortal : way.target;
        root.*portal(number).spawn = way.spawn;
        ++number;
    }
    showMarker(location);
    showName(location.name);
}

void LocationView::setBare(bool bare) {
    namex.setVisible(!bare);
    signposts_.setAlpha(bare ? 0 : 1);
}

void LocationView::showMarker(const Location& location) {
    markers_.removeChildren();
    for (const auto& [name, entry] : markerArt) {
        if (location.gate != noPortal && location.marker == name) {
            const Portal& gate = portal(location.gate);
            addArt(markers_, location.marker, entry, gate.foot).setVisible(root.*gate.target != noPortal);
        }
    }
}

void LocationView::showName(const std::string& name) {
    name_.setText(name);
    // For a name 100 wide the plaque is 162 wide, from -81 to 81, with the pin at -61.
    const Rect box = Rect::around({}, {name_.textSize().width + 62, nameRoom.height});
    plaque_.setLook(theme::card(box, theme::cream, box.height / 2));
    pin_.moveTo(box.x + 20, 0);
}

}  // namespace marovelle

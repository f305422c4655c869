/*
 * Lays a button on the map for each destination in the town's table and passes the chosen location
 * to the `Travel` callback.
 */
#include "razo/travel_map.h"

#include "razo/town.h"
#include "stage/stage.h"

namespace marovelle {
namespace {

constexpr Size labelSize{124, 32};
constexpr Rect landmarkArea{-44, -64, 88, 68};

}  // namespace

TravelMap::TravelMap(Place place, Travel travel)
    : Dialog(std::move(place), {.box = centred(820, 476), .title = "Where shall we go?", .icon = "map"}),
      travel_(std::move(travel)) {
    add<Picture>("", "razo/map/land", body().topLeft());
    // The handler keeps a reference to the table's own entry, not to a copy. That holds because
    // `Town` never changes its destinations after loading them.
    for (int mappick = 1; const Destination& to : stage().once<Town>().destinations()) {
        auto& button = add<Button>(
            "mapbt" + std::to_string(mappick++), Rect::around(body().topLeft() + to.onMap, labelSize),
            ButtonLook{.caption = to.caption, .colour = theme::cream, .textSize = 15, .radius = 16},
            [this, &to] { updatemap(to.location); });
        // The landmark stands 16 above the middle of the label, and its hit box makes the picture
        // part of what can be tapped.
        button.face()
            .add<Picture>("", "razo/map/" + to.landmark, Point{0, -labelSize.height / 2})
            .setHitBox(landmarkArea);
    }
}

void TravelMap::updatemap(int mapgo) {
    if (root.lifemap != mapgo) {
        travel_(mapgo, midPortal);
        close();
    }
}

}  // namespace marovelle

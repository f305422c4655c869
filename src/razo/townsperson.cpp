/*
 * Draws one person from the record that `root` holds for its place. The constructor sets up the
 * parts that stay the same and hides the person; `update` then reads the place afresh and can be
 * called any number of times.
 */
#include "razo/townsperson.h"

#include "figure/dressing.h"
#include "razo/town.h"
#include "widgets/button.h"

namespace marovelle {
namespace {

constexpr double groundY = 442;
// Measured from the feet: 45 to either side, 250 up and 6 down.
constexpr Rect hitArea{-45, -250, 90, 256};
constexpr double nameTagScale = 1.45;

}  // namespace

Townsperson::Townsperson(Place place, int npcPlace, Handler onTap)
    : GameClip(std::move(place)),
      place_(npcPlace),
      figure_(add("").add<Figure>("char")),
      speech_(Speech::of(figure_)) {
    setY(groundY);
    // The holder carries the town size, which leaves the figure's own scale free for turning it.
    figure_.parent()->setScale(townFigureScale);
    speech_.setY(-12);
    speech_.setScale(nameTagScale);
    speech_.chatx.hide();
    figure_.letPointerThrough();
    add<TapArea>("hitbox", hitArea).onPress(std::move(onTap));
    hide();
}

void Townsperson::update() {
    setVisible(root.npcchar[place_] != 0);
    if (!visible()) {
        figure_.stopAt(1);
        return;
    }
    const Character& look = root.npcLook(place_);
    setX(root.npcxpos[place_].numberOr(0));
    figure_.stopAt(look[Attribute::stance].integer());
    figure_.chatx().show();
    figure_.emote().hide();
    dressInTown(figure_, look);

    const double side = root.npcflip[place_] == Facing::right ? 1 : -1;
    // The width is taken from the height, which never changes sign here. Taken from the old width,
    // a second update would turn a left-facing figure back.
    figure_.setScale(side * figure_.scaleY(), figure_.scaleY());
    // Turned a second time, so that the text inside a mirrored figure still reads forwards: -1 *
    // -1 = 1.
    figure_.chatx().setScale(side, 1);
    speech_.namex.writeName(look[Attribute::namex].text());
}

}  // namespace marovelle

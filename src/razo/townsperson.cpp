#include "razo/townsperson.h"

#include "figure/dressing.h"
#include "razo/town.h"
#include "widgets/button.h"

namespace marovelle {
namespace {

constexpr double groundY = 442;
constexpr Rect hitArea{-45, -250, 90, 256};

// In the figure's units, round the middle of the name plate.
constexpr Rect nameRoom{-150, -19, 300, 38};
constexpr double nameSize = 25;

}  // namespace

Figure& addFigureFacingRight(Clip& holder, double scale) {
    Clip& mirror = holder.add("");
    mirror.setScale(-scale, scale);
    return mirror.add<Figure>("char");
}

Townsperson::Townsperson(Place place, int npcPlace, Handler onTap)
    : GameClip(std::move(place)),
      place_(npcPlace),
      figure_(addFigureFacingRight(*this, townFigureScale)),
      plate_(figure_.chatx().add("namex")),
      pill_(plate_.add<Shape>("", ShapeLook{})),
      namex2(plate_.add<TextField>("namex2", nameRoom.moved(0, 2), theme::label(nameSize))),
      namex(plate_.add<TextField>("namex", nameRoom, theme::label(nameSize, Align::centre, theme::white))) {
    setY(groundY);
    plate_.setY(-34);
    plate_.setScale(-1, 1);               // undoes the mirror
    figure_.chatx().add("chatx").hide();  // nobody has a speech bubble in the street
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
    figure_.setScale(side * figure_.scaleY(), figure_.scaleY());
    figure_.chatx().setScale(side, 1);
    showName(look[Attribute::namex].text());
}

void Townsperson::showName(const std::string& name) {
    namex.setText(name);
    namex2.setText(name);
    const Rect box = Rect::around({}, {namex.textSize().width + 34, nameRoom.height});
    pill_.setLook({.box = box, .radius = box.height / 2, .fill = theme::plum, .outline = theme::white});
}

}  // namespace marovelle

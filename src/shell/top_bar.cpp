/*
 * Builds the strip once; after that refresh changes only the three texts and the meter. updatetop
 * works out the cap from the level, cuts the stamina to it and only then calls refresh, which
 * divides by that cap.
 */
#include "shell/top_bar.h"

#include "stage/picture.h"
#include "state/texts.h"
#include "widgets/theme.h"

namespace marovelle {
namespace {

constexpr Rect levelPill{12, 8, 112, 32};
constexpr Rect staminaPill{136, 8, 230, 32};
constexpr Rect gemPill{690, 8, 148, 32};

// Leaves 32 at the left for the icon and 8 at the right: the level pill {12, 8, 112, 32} gives
// {44, 13, 72, 22}.
constexpr Rect besideIcon(const Rect& pill) {
    return {pill.x + 32, pill.y + 5, pill.width - 40, pill.height - 10};
}

Clip& addBacking(Clip& bar) {
    Clip& backing = bar.add("");
    backing.add<Shape>("", theme::well({0, 0, stageRect.width, theme::topBarHeight}, theme::plum, 0));
    backing.add<Shape>("", theme::well({0, theme::topBarHeight - 2, stageRect.width, 2}, theme::ink, 0));
    for (const auto& [pill, icon] : {std::pair{levelPill, "icon/star"}, std::pair{staminaPill, "icon/bolt"},
                                     std::pair{gemPill, "icon/gem"}}) {
        backing.add<Shape>("", theme::well(pill, theme::ink, pill.height / 2));
        backing.add<Picture>("", icon, Point{pill.x + 18, pill.centre().y}, 0.85);
    }
    return backing;
}

}  // namespace

// The fields are filled in the order of their declaration, so the backing goes in first and the
// stamina text after the meter whose box it shares. Moving a declaration changes the order of the
// layers.
TopBar::TopBar(Place place)
    : GameClip(std::move(place)),
      backing_(addBacking(*this)),
      stambar(add<Meter>("stambar", besideIcon(staminaPill), theme::mint, "stambar")),
      lvlx(add<TextField>("lvlx", besideIcon(levelPill), theme::label(16, Align::centre, theme::white))),
      stamx(add<TextField>("stamx", besideIcon(staminaPill), theme::banner(14))),
      gemsx(add<TextField>("gemsx", besideIcon(gemPill), theme::label(17, Align::end, theme::white))) {
    // A small lamp, lit while adverts can be had.
    add<NumberedPicture>("testapp", "lamp").moveTo(844, 6);
}

void TopBar::refresh() {
    lvlx.setText("等级." + root.levelnum.text());
    stamx.setText("耐力 " + root.staminax.text() + "/" + root.maxstam.text());
    gemsx.setText(countText(root.o1));
    stambar.setLevel(root.staminax.number() / root.maxstam.number());
}

void updatetop(GameRoot& root) {
    if (auto* topbar = root.find<TopBar>("topbar")) {
        // Level 1 gives 200 and level 10 gives 245, so at level 10 a stamina of 250 is cut to 245.
        root.maxstam = 195 + 5 * root.levelnum.number();
        if (root.staminax.number() >= root.maxstam.number()) {
            root.staminax = root.maxstam;
        }
        topbar->refresh();
    }
}

}  // namespace marovelle

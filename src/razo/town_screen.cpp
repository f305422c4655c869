/*
 * Runs the street: it places the player, the portals and the two townspeople, and moves the player
 * between locations. A portal or a `Travel` callback starts the `trans` curtain and notes the
 * choice in `root.portalpick`; the change waits until the curtain calls `changemap`, which sets
 * the location and the spawn point and goes on to `entermap`. On entry to the screen, `fademe2`
 * calls `entermap` directly. `entermap` sets `arrived_`, and until then portals and townspeople
 * ignore taps. The location, the spawn point and the people present live in `root`.
 */
#include "razo/town_screen.h"

#include "figure/dressing.h"
#include "razo/dialogue.h"
#include "stage/stage.h"
#include "state/levels.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

constexpr double playerY = 476;
constexpr int ticksToArrival = 3;
constexpr int arrivalFrame = 5;
constexpr int changeFrame = 6;

// Starts below the top bar, so that a tap on the bar does not move the player, and leaves 20 free
// at either side.
constexpr Rect street{20, theme::topBarHeight, stageRect.width - 40, stageRect.height - theme::topBarHeight};
constexpr Grid barButtons{TopBar::freeRoom, 3, 1, 5};

// From the sign down to the ring on the ground.
constexpr Rect areaOf(const Portal& portal) {
    constexpr double top = 180;
    // The height is whatever reaches 20 below the foot: a foot at y 470 would give 470 + 20 - 180
    // = 310, so the area ends at 490.
    return {portal.foot.x - 50, top, 100, portal.foot.y + 20 - top};
}

}  // namespace

TownScreen::TownScreen(Place place)
    : ScreenClip(std::move(place)),
      box(add<LocationView>("box")),
      walkbox(add<TapArea>("walkbox", street)),
      portalButtons_("", portalCount,
                     [this](const std::string&, int number) -> TapArea& {
                         // Added after `walkbox`, which covers the same ground, so that a tap on a
                         // portal goes to the portal. `takePortal` therefore moves the player
                         // itself.
                         auto& button = add<TapArea>(std::string("tele") + portal(number).name + "bt",
                                                     areaOf(portal(number)));
                         button.onPress([this, number] { takePortal(number); });
                         return button;
                     }),
      spawn("spawn", portalCount,
            [this](const std::string& name, int number) -> Clip& {
                Clip& marker = add(name);
                marker.moveTo(portal(number).spawnX, playerY);
                return marker;
            }),
      npc("npc", npcPlaceCount,
          [this](const std::string& name, int number) -> Townsperson& {
              return add<Townsperson>(name, number, [this, number] { talkTo(number); });
          }),
      player_(add("char")),
      topbar(share<TopBar>("topbar")),
      travelbt(add<Button>("travelbt", barButtons.cell(1), ButtonLook{"map", "Map", theme::mint},
                           [this] { travelopen.open(); })),
      lifebts(add("lifebts")),
      npcchatgo(add<Panel<NpcChat>>("npcchatgo", Action([this] { showStreet(true); }))),
      statusgo(add<Panel<StatusList>>("statusgo", travel())),
      travelopen(add<Panel<TravelMap>>("travelopen", travel())),
      trans(add<Curtain>("trans", changeFrame, changeFrame, [this] { changemap(); })),
      fademe2(add<Curtain>("fademe2", 2, arrivalFrame, [this] { entermap(); })) {
    walkbox.onPress([this] { movement(); });
    player_.add<Figure>("char");
    player_.moveTo(spawn[midPortal].position());
    player_.setScale(townFigureScale);
    // Without this the figure would catch taps meant for the street, a portal or a person behind
    // it.
    player_.letPointerThrough();
    lifebts.add<Button>("statusbt", barButtons.cell(2), ButtonLook{"heart", "Friends"},
                        [this] { statusgo.open(); });
    lifebts.add<Button>("exitbt", barButtons.cell(3), ButtonLook{"home", "Home", theme::pink},
                        [this] { exitlife(root); });
}

void TownScreen::enter() {
    root.mapx = Screen::razo;
    fademe2.start();
    updatetop(root);
    updatelevel(root);
    // Taken before `placePlayer`, which may turn the player to the left and so make the horizontal
    // scale negative. `face` relies on a positive size here.
    root.scaleme = player_.scaleX();
    root.portalpick = noPortal;
    updatechar(root);

    root.npcload = 1;
    // The loop counts down before it tests, so 3 runs out on the third tick: 2, 1, 0.
    root.quicktimer = ticksToArrival;
    startLoop("npcloop", [this] { npcloop(); });

    placePlayer();
    root.npctap = 1;
    showLocation();
    // Set after `placePlayer` has used the old spawn point. When `fademe2` reaches `entermap`, the
    // player is placed again, at the middle.
    root.lifespawn = midPortal;
    // No track counts as playing yet, so that the first `changemusic` starts the location's track
    // even if it was the last one heard here.
    root.oldmusicpick = 0;
    buildRoster();
    root.npcflip.fill(Facing::right);
}

void TownScreen::npcloop() {
    if (--root.quicktimer < 1) {
        updatequestions(root);
        presetgo(root);
        stopLoop("npcloop");
    }
}

void TownScreen::buildRoster() {
    for (int number = 1; number <= npcCount; ++number) {
        const Resident* resident = stage().once<Town>().resident(number);
        // Numbers without a resident still get a name and a home, because the friend list reads
        // both arrays by number without asking the town.
        root.namenpc[number] = resident != nullptr ? resident->name : "Name";
        root.travelnpc[number] = resident != nullptr ? resident->home : hometown;
    }
}

void TownScreen::showLocation() {
    const Town& town = stage().once<Town>();
    // An unknown location, as a save might hold, becomes the hometown. The second lookup is still
    // tested, since the table may lack that one too.
    if (town.location(root.lifemap) == nullptr) {
        root.lifemap = hometown;
    }
    if (const Location* location = town.location(root.lifemap)) {
        box.apply(*location);
    }
}

void TownScreen::updatenpcs() {
    for (Townsperson* person : npc) {
        person->update();
    }
}

// --- Walking

void TownScreen::movement() {
    const double x = stage().pointer().x;
    root.clickpointa = x;
    // The direction is worked out before the move, while the old position is still there to
    // compare with. A tap exactly on the player counts as left.
    face(x > player_.x() ? Facing::right : Facing::left);
    player_.setX(x);
}

void TownScreen::face(Facing facing) {
    const double scale = root.scaleme.numberOr(townFigureScale);
    // Turning is a matter of sign: at a size of 0.74, right is 0.74 and left is -0.74, with the
    // height unchanged.
    player_.setScale(facing == Facing::right ? scale : -scale, player_.scaleY());
}

void TownScreen::placePlayer() {
    // A spawn point that is not one of the portals leaves the player where they stand.
    if (!Index(root.lifespawn).within(portalCount)) {
        return;
    }
    const int point = root.lifespawn.integer();
    player_.setX(spawn[point].x());
    if (point == leftPortal || point == rightPortal) {
        // Someone who comes in at an edge looks into the street: right from the left portal, left
        // from the right one. Other spawn points keep the direction.
        face(point == leftPortal ? Facing::right : Facing::left);
    }
}

// --- Changing location

void TownScreen::takePortal(int number) {
    if (arrived_) {
        trans.start();
        root.portalpick = number;
        movement();
    }
}

// Travel borrows the middle portal, until the destination's record replaces it.
Travel TownScreen::travel() {
    // The callback touches `trans` when it is called, not when it is made. That matters because
    // the constructor makes two of them before `trans` exists.
    return [this](int location, int spawnPoint) {
        trans.start();
        root.portalpick = midPortal;
        root.teleportmid = location;
        root.spawnmid = spawnPoint;
    };
}

void TownScreen::changemap() {
    if (Index(root.portalpick).within(portalCount)) {
        // A portal names the two fields of `root` that hold its target and spawn point. Both are
        // read before `showLocation`, which replaces them with those of the new location.
        const Portal& taken = portal(root.portalpick.integer());
        root.lifemap = root.*taken.target;
        root.lifespawn = root.*taken.spawn;
    }
    showLocation();
    entermap();
}

void TownScreen::entermap() {
    arrived_ = true;
    placePlayer();
    updatequestions(root);
    hideportals();
    if (root.npcchar[1] >= 1 || root.npcchar[2] >= 1) {
        // Loading starts at the first place that is taken, so it is 2 when just the second has
        // someone. With nobody there, `updatenpcs` is called directly and hides both figures.
        root.npcload = root.npcchar[1] >= 1 ? 1 : 2;
        presetgo(root);
    } else {
        updatenpcs();
    }
    changemusic();
}

void TownScreen::hideportals() {
    for (int number = 1; number <= portalCount; ++number) {
        // The tap area and the picture follow the same test, so that a closed portal can be
        // neither seen nor tapped.
        const bool open = root.*portal(number).target != noPortal;
        portalButtons_[number].setVisible(open);
        box.showPortal(number, open);
    }
}

void TownScreen::changemusic() {
    const Location* location = stage().once<Town>().location(root.lifemap);
    if (location == nullptr) {
        return;
    }
    root.musicchoice = location->music;
    // Two locations that share a track let it play on without a break.
    if (root.oldmusicpick != location->music) {
        forceMusic(root, location->music);
        root.oldmusicpick = location->music;
    }
}

// --- Chatting

// Not while a change is pending, which would put someone else's record under the open chat.
void TownScreen::talkTo(int place) {
    if (arrived_ && !trans.changePending()) {
        playClick(root);
        root.npctap = place;
        showStreet(false);
        npcchatgo.open();
    }
}

void TownScreen::showStreet(bool shown) {
    player_.setVisible(shown);
    for (int place = 1; place <= npcPlaceCount; ++place) {
        // A place where nobody stands has to stay hidden when the street comes back after a chat.
        npc[place].setVisible(shown && root.npcchar[place] >= 1);
    }
    lifebts.setVisible(shown);
    travelbt.setVisible(shown);
    box.setBare(!shown);
}

void exitlife(GameRoot& root) {
    if (root.find<TownScreen>("") != nullptr) {
        playScreenFade(root);
        root.musicplay = MusicRequest::restart;
        // Leaving comes last, because the button that calls this belongs to the screen being left.
        root.stopAt("home");
    }
}

}  // namespace marovelle

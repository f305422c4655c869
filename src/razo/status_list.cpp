/*
 * Shows the player's friends on ten reusable cards. Turning a page sets `pagenum` and refills the
 * same cards from the progress in `root`, so which townsperson a card stands for depends on the
 * page. A tap on a card's visit button goes to `offerVisit`, which notes the friend in `npcpick`
 * and opens the confirmation. The confirmation's handler calls `visit`, which hands the friend's
 * home to the `Travel` callback and closes the list. `npcpick` has to be set before the
 * confirmation is built, because its constructor reads it.
 */
#include "razo/status_list.h"

#include "presets/presets.h"
#include "razo/friendship.h"
#include "razo/town.h"
#include "stage/stage.h"
#include "widgets/confirm_dialog.h"
#include "widgets/meter.h"

namespace marovelle {
namespace {

constexpr int entriesPerPage = 10;
// Eleven pages of ten cards run through the numbers 1 to 110, and `showFriend` uses each of them
// as an index into `root.ulevel`.
constexpr int maxpages = 11;
// Five columns by two rows give the ten cells that `entriesPerPage` asks for, so the two have to
// change together.
constexpr Grid cards{{27, 70, 796, 406}, 5, 2, 10};
constexpr std::array<Colour, 5> portraitColours{0xFFE0EC, 0xD9F0FF, 0xFFEFC2, 0xDDF5E3, 0xE6DEFF};

// The picture of the townsperson whose number is its frame.
class ResidentPortrait : public Clip {
public:
    // `backing_` has to stay declared before `portrait_`: members are built in that order, and the
    // portrait takes its corner radius from the backing.
    ResidentPortrait(Place place, const Rect& box)
        : Clip(std::move(place)),
          backing_(add<Shape>("", theme::well(box))),
          portrait_(add<Portrait>("", box, backing_.look().radius)) {}

    void showResident(int npc) {
        stopAt(npc);
        const Resident* resident = stage().once<Town>().resident(npc);
        portrait_.dress(presetLook(stage(), resident != nullptr ? resident->preset : 0));
        // The added npc / 5 moves the colours on by one in the lower row of a page. Number 1 gets
        // colour 1, and number 6, right below it, gets (6 + 1) % 5 = 2; without the shift both
        // would get colour 1.
        backing_.setFill(portraitColours[static_cast<std::size_t>(npc + npc / 5) % portraitColours.size()]);
    }

private:
    Shape& backing_;
    Portrait& portrait_;
};

// What shows where an entry is hidden.
void addEmptyPlace(Clip& list, const Rect& box) {
    list.add<Shape>("", theme::well(box, theme::mist, 14));
    list.add<Picture>("", "razo/stranger", box.centre() - Point{0, 26});
    list.add<TextField>("", Rect{box.x + 12, box.bottom() - 66, box.width - 24, 48},
                        theme::paragraph(14, Align::centre, theme::dusk), "Chat in town to make a friend");
}

}  // namespace

class StatusList::Entry : public GameClip {
public:
    Entry(Place place, const Rect& box, Handler visit)
        : GameClip(std::move(place)),
          card_(add<Shape>("", theme::card(box, theme::white))),
          picture_(add<ResidentPortrait>("char", Rect{box.x + 6, box.y + 6, box.width - 12, 118})),
          namex(add<TextField>("namex", Rect{box.x + 6, box.y + 126, box.width - 12, 25}, theme::label(18))),
          friendlvlx(add<TextField>("friendlvlx", Rect{box.x + 6, box.y + 150, box.width - 12, 21},
                                    theme::label(15, Align::centre, theme::dusk))),
          bar_(add<Meter>("", Rect{box.x + 12, box.y + 174, box.width - 24, 14}, theme::pink, "xpbar")),
          gotravelbt(add<Button>("gotravelbt", Rect{box.right() - 46, box.y + 80, 42, 42},
                                 ButtonLook{.colour = theme::mint, .click = Click::none, .radius = 21},
                                 std::move(visit))),
          travelbt(add<Picture>("travelbt", "icon/pin", gotravelbt.position())) {
        // The pin lies at the button's own position and would otherwise take the taps that are
        // meant for the button.
        travelbt.letPointerThrough();
    }

    void showFriend(int npc) {
        // Level 1 stands for someone who is not a friend yet. Hiding the card uncovers the empty
        // place behind it, and the early return leaves the old contents alone, since the next call
        // that shows the card fills it afresh.
        setVisible(root.ulevel[npc] != 1);
        if (!visible()) {
            return;
        }
        picture_.showResident(npc);
        namex.setText(root.namenpc[npc].text());
        friendlvlx.setText(friendLevelText(root, npc));
        bar_.setLevel(friendProgress(root, npc));
        // A friend whose home is the current location gets no button, because there would be
        // nowhere to travel to.
        const bool canVisit = root.ulevel[npc] >= bestFriendLevel && root.travelnpc[npc] != root.lifemap;
        travelbt.setVisible(canVisit);
        gotravelbt.setVisible(canVisit);
    }

private:
    Shape& card_;
    ResidentPortrait& picture_;
    TextField& namex;
    TextField& friendlvlx;
    Meter& bar_;
    Button& gotravelbt;
    Picture& travelbt;
};

class StatusList::VisitConfirm : public ConfirmDialog {
public:
    VisitConfirm(Place place, StatusList* list)
        : ConfirmDialog(std::move(place), {.title = "Visit a friend", .icon = "pin", .text = ""},
                        [list] { list->visit(); }) {
        const Rect picture{body().x + 20, body().y, 120, 110};
        // The dialog has no picture or name of its own: both come from the friend picked at the
        // moment of building.
        add<ResidentPortrait>("", picture).showResident(list->npcpick);
        const Rect words{picture.right() + 10, picture.y + 16, body().right() - picture.right() - 20, 46};
        add<TextField>("namex", words, theme::banner(30, Align::centre, theme::pink),
                       root.namenpc[list->npcpick].text());
        add<TextField>("", Rect{words.x, words.bottom(), words.width, 28}, theme::label(18),
                       "Travel to this friend's home?");
    }
};

StatusList::StatusList(Place place, Travel travel)
    : Dialog(std::move(place), {.box = centred(820, 476), .title = "Friends", .icon = "heart"}),
      travel_(std::move(travel)),
      npcx("npcx", entriesPerPage,
           [this](const std::string& name, int entry) -> Entry& {
               // Added before the card in the same cell, so that the card covers it while it is
               // visible.
               addEmptyPlace(*this, cards.cell(entry));
               // The handler works out the number when it is tapped, not when the card is built,
               // so it follows the page. Card 4 on page 3 gives 10 * 2 + 4 = 24.
               return add<Entry>(name, cards.cell(entry),
                                 [this, entry] { offerVisit(entriesPerPage * (pagenum - 1) + entry); });
           }),
      pager_(add<Pager>("",
                        Rect::around({stageRect.centre().x, titleBar().centre().y}, {180, titleBar().height}),
                        [this](int step) { updatenpcs(wrapped(pagenum + step, 1, maxpages)); })),
      giftsbt(add<Button>("giftsbt", Rect{titleBar().right() - 140, titleBar().y, 140, titleBar().height},
                          ButtonLook{"gift", "My gifts", theme::mint}, [this] { collectiongo.open(); })),
      travelgo(add<Panel<VisitConfirm>>("travelgo", this)),
      collectiongo(add<Panel<Collection>>("collectiongo")) {
    // Left to the body because it needs both the cards and the pager to exist.
    updatenpcs(1);
}

void StatusList::updatenpcs(int page) {
    pagenum = page;
    pager_.showPage(page, maxpages);
    const int addnum = entriesPerPage * (page - 1);
    for (int entry = 1; entry <= entriesPerPage; ++entry) {
        npcx[entry].showFriend(addnum + entry);
    }
}

void StatusList::offerVisit(int npc) {
    if (root.ulevel[npc] >= bestFriendLevel) {
        // The visit button is made with `Click::none`, so the sound comes from here, and just for
        // a tap that opens the confirmation.
        playClick(root);
        npcpick = npc;
        travelgo.open();
    }
}

void StatusList::visit() {
    // A home that the town has no record of starts no journey, but the list still closes.
    if (const Location* home = stage().once<Town>().location(root.travelnpc[npcpick])) {
        travel_(home->number, home->visitSpawn);
    }
    close();
}

}  // namespace marovelle

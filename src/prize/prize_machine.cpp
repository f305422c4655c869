/*
 * Runs the machine's screen and its draws. A draw button leads to `startvexlo`, which checks the
 * gems, takes the price, rolls and collects the prizes, saves, and then hands them to the reveal.
 * The reveal's frame in turn decides where the draw buttons stand, through scripts that call
 * `placeButtons`.
 */
#include "prize/prize_machine.h"

#include "state/saving.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

constexpr int machineTrack = 5;

int priceOf(DrawKind kind) {
    return kind == DrawKind::single ? singleDrawPrice : tenDrawPrice;
}

}  // namespace

RatesPanel::RatesPanel(Place place)
    : Dialog(std::move(place), {.box = {50, 62, 390, 364},
                                .title = "Your chances",
                                .icon = "dice",
                                .closeClick = Click::normal,
                                .surround = Surround::live}) {
    int stars = 0;
    // A band's place in `drawrates` is its star count, so the first row is for one star.
    for (const Band& band : drawrates) {
        const Rect row = Grid{body(), 1, mostStars}.cell(++stars);
        add<Shape>("", theme::well(row));
        auto& starx = add<NumberedPicture>("", "stars");
        starx.stopAt(stars);
        starx.moveTo(row.x + 88, row.centre().y);
        add<TextField>("", Rect{row.x + 180, row.y, 100, row.height},
                       theme::label(15, Align::centre, theme::dusk), std::to_string(band.items) + " prizes");
        add<TextField>("", row.inset(14, 0), theme::label(22, Align::end),
                       std::to_string(band.percent) + "%");
    }
}

PrizeMachine::PrizeMachine(Place place) : ScreenClip(std::move(place)) {
    hall_.add<Picture>("", "vexlo/hall").setCrop(RoundRect{stageRect});
    hall_.add<Shape>("", theme::card({478, 72, 344, 346}, theme::cream, 20));
    hall_.add<TextField>("", Rect{490, 80, 320, 52}, theme::banner(36, Align::centre, theme::pink),
                         "Vexlo machine");
    hall_.add<TextField>("", Rect{490, 128, 320, 26}, theme::label(16, Align::centre, theme::dusk),
                         "140 prizes to win, keep and give");
    sideButtons_.add<Button>("ratesbt", Rect{496, 350, 136, 50}, ButtonLook{"dice", "Chances"},
                             [this] { showrates.open(); });
    sideButtons_.add<Button>("collectionbt", Rect{644, 350, 160, 50}, ButtonLook{"grid", "Collection"},
                             [this] { collectiongo.open(); });
    // Each frame the reveal can stop on lays the buttons out again, the closed one included, so a
    // tap that closes the reveal needs no call back to this screen.
    for (const int frame : {closedFrame, Reveal::singleFrame, Reveal::tenFrame}) {
        vexlogo.script(frame, [this] { placeButtons(); });
    }
    placeButtons();
}

void PrizeMachine::placeButtons() {
    const bool revealing = vexlogo.frame() != closedFrame;
    // Lifted over the reveal but kept under `notenough`, so that a draw refused during a reveal
    // still shows its notice; otherwise back just above the hall, beneath the panels.
    vexloscreen.setDepth(revealing ? notenough.depth() - 1 : hall_.depth() + 1);
    sideButtons_.setVisible(!revealing);
    vexlobt.moveTo(revealing ? Point{87, 473} : Point{650, 205});
    tenvexlobt.moveTo(revealing ? Point{249, 473} : Point{650, 295});
    for (Button* button : {&vexlobt, &tenvexlobt}) {
        // At half size a button is 154 wide: centred on 87 and 249, the two span 10 to 164 and 172
        // to 326.
        button->setScale(revealing ? 0.5 : 1);
    }
}

// Runs while the members are being initialised, so `vexloscreen` must stay declared before the two
// buttons, and nothing declared after them may be used here. The box is centred on the origin,
// which lets `placeButtons` move and scale it about its middle.
Button& PrizeMachine::addDrawButton(std::string name, DrawKind kind) {
    const bool single = kind == DrawKind::single;
    auto& button =
        vexloscreen.add<Button>(std::move(name), Rect::around({}, {308, 78}),
                                ButtonLook{.colour = single ? theme::mint : theme::sun, .radius = 18},
                                [this, kind] { startvexlo(kind); });
    Clip& face = button.face();
    face.add<Picture>("", single ? "vexlo/one-box" : "vexlo/many-boxes", Point{-110, 0});
    face.add<TextField>("", Rect{-70, -24, 116, 48}, theme::label(26), single ? "Draw 1" : "Draw 10");
    face.add<Shape>("", theme::well({54, -20, 88, 40}, theme::ink, 20));
    face.add<Picture>("", "icon/gem", Point{77, 0});
    face.add<TextField>("", Rect{92, -20, 42, 40}, theme::label(24, Align::centre, theme::white),
                        std::to_string(priceOf(kind)));
    return button;
}

void PrizeMachine::enter() {
    root.mapx = Screen::prizeMachine;
    forceMusic(root, machineTrack);
    updatetop(root);
    root.max6stars = drawrates.back().items;
    root.vexlopick = DrawKind::single;
    root.sfxturn = 1;
    root.enterrate = 1;
    for (FieldAndList* results : {&root.rndrate, &root.rnditem, &root.enterrate}) {
        results->list.fill(1);
    }
}

void PrizeMachine::startvexlo(DrawKind kind) {
    // A balance equal to the price passes. The refusal comes before any change, so nothing is
    // charged or rolled.
    if (!(root.o1 >= priceOf(kind))) {
        notenough.playFrom(2);
        return;
    }
    const bool single = kind == DrawKind::single;
    showrates.close();
    // Must be set before the reveal, since its cards choose their sound by it.
    root.vexlopick = kind;
    root.o1 -= priceOf(kind);
    if (!single) {
        root.sfxturn = 1;
    }

    std::vector<Prize> prizes;
    for (int draw = 1; draw <= (single ? 1 : bigDrawSize); ++draw) {
        // A reference into the vector, good for this turn of the loop: the next `emplace_back` may
        // move the prizes.
        const Prize& prize = prizes.emplace_back(rollPrize(root.random));
        // A single prize goes into the field itself, those of a ten into list entries 1, 2 and so
        // on.
        const auto result = [&](FieldAndList& field) -> Value& { return single ? field : field[draw]; };
        result(root.rndrate) = prize.roll;
        result(root.enterrate) = prize.stars;
        result(root.rnditem) = prize.item;
        root.totalpulls += 1;
        collect(root, prize);
    }
    updatetop(root);
    savex(root);
    vexlogo.show(prizes);
}

}  // namespace marovelle

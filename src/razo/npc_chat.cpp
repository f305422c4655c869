/*
 * Runs the chat with one friend, from the greeting to the way out. The action bar calls
 * `updatechat`; talk and ask are settled at once, while gift and quiz hide the controls and hand
 * over to the picker or the quiz, which report back through callbacks. Either way points and
 * stamina change first and `say` comes after: it starts the typing and the mouth loop, then calls
 * `checkstamina`, which brings level, locks and stars up to date and pays for a rise. The friend
 * is looked up through `npctap`, which has to stay put while the chat is open.
 */
#include "razo/npc_chat.h"

#include "figure/dressing.h"
#include "razo/dialogue.h"
#include "razo/town_screen.h"
#include "razo/typewriter.h"
#include "stage/stage.h"
#include "stage/text.h"
#include "state/levels.h"
#include "state/saving.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

constexpr int talkingMouth = 180;
constexpr double textspd = 10;  // milliseconds a character
constexpr int lowStamina = 10;

constexpr double figureScale = 0.93;
constexpr Point friendFeet{116, 358};
constexpr Point playerFeet{734, 358};
constexpr Rect starPill{726, 358, 102, 32};

// Blocks the whole town, and dims all of it but the top bar.
Clip& addBacking(Clip& chat) {
    Clip& backing = chat.add("");
    backing.add<Blocker>("", false);
    backing.add<Shape>(
        "", ShapeLook{.box = stageRect.inset(0, theme::topBarHeight / 2).moved(0, theme::topBarHeight / 2),
                      .fill = theme::plum.faded(0.25),
                      .fillBottom = theme::plum.faded(0.6)});
    return backing;
}

Figure& addFigure(Clip& chat, std::string holderName, Point feet) {
    Clip& holder = chat.add(std::move(holderName));
    holder.moveTo(feet);
    // A figure standing right of the centre is mirrored by a negative x scale, so one drawing
    // serves both sides.
    holder.setScale(feet.x < stageRect.centre().x ? figureScale : -figureScale, figureScale);
    holder.letPointerThrough();
    auto& figure = holder.add<Figure>("char");
    figure.chatx().hide();
    return figure;
}

// Dark on frame 1 and lit on frame 2.
Clip& addStar(Clip& starsx, std::string name, int number) {
    auto& star = starsx.add<Animation>(std::move(name), 2);
    auto& picture = star.add<Picture>("", "", starPill.centre() + Point{29.0 * (number - 2), 0}, 0.88);
    star.animate([&picture](int frame) { picture.setArt({frame == 2 ? "icon/star" : darkStar}); });
    return star;
}

Clip& addStarPill(Clip& chat) {
    Clip& starsx = chat.add("starsx");
    starsx.add<Shape>("", theme::card(starPill, theme::plum, starPill.height / 2));
    return starsx;
}

}  // namespace

// `star` builds its stars inside `starsx`, and members are initialised in the order the class
// declares them, so `starsx` has to stay declared before `star`.
NpcChat::NpcChat(Place place, Action closed)
    : GameClip(std::move(place)),
      closed_(std::move(closed)),
      backing_(addBacking(*this)),
      friend_(addFigure(*this, "npc", friendFeet)),
      player_(addFigure(*this, "char", playerFeet)),
      chatbox(add<ChatBox>("chatbox")),
      starsx(addStarPill(*this)),
      star("star", 3,
           [this](const std::string& name, int number) -> Clip& { return addStar(starsx, name, number); }),
      bts(add<ActionBar>("bts", [this](ChatAction action) { updatechat(action); })),
      quiz_(add<Quiz>("", static_cast<QuizHost&>(*this))),
      closebt(add<Button>("closebt", Rect{790, 56, 50, 44},
                          ButtonLook{.icon = "close", .colour = theme::pink, .click = Click::close},
                          [this] { close(); })),
      vexlobt(add<Button>("vexlobt", TopBar::freeRoom,
                          ButtonLook{"bolt", "Tired? Win stamina at Vexlo!", theme::mint},
                          [this] { leaveForPrizeMachine(); })),
      giftsgo(add<Panel<GiftPicker>>(
          "giftsgo", GiftPicker::Give([this](int page, int tile) { receiveGift(page, tile); }),
          Action([this] { showControls(true); }))),
      hearts(add<Hearts>("hearts", friendFeet.x)) {}

void NpcChat::enter() {
    bts.playFrom(2);
    // Noted before the first `checkstamina`, so a level reached in an earlier chat is not paid
    // again; a rise that `updatelevel` finds on entry still is.
    oldlevel = root.ulevel[npcNumber()];
    checkstamina();
    updatenpcs();
    updatechar();
    updatechat(ChatAction::greet);
}

void NpcChat::updatenpcs() {
    const Character& look = root.npcLook(root.npctap);
    chatbox.namex.setText(look[Attribute::namex].text());
    friend_.stopAt(look[Attribute::stance].integer());
    dressInChat(friend_, look);
}

void NpcChat::updatechar() {
    const Character& hero = root.character(root.slot);
    player_.takeStance(hero[Attribute::stance].integer());
    dressInChat(player_, hero);
}

// --- The actions

void NpcChat::updatechat(ChatAction starttalk) {
    switch (starttalk) {
        case ChatAction::greet:
            say(anyLine(root, root.npcmsgx));
            break;
        case ChatAction::talk:
            converse(starttalk, talkPrice, root.random.between(4, 9), root.npctalkx);
            break;
        case ChatAction::ask:
            converse(starttalk, askPrice, root.random.between(6, 15), root.npcaskx);
            break;
        case ChatAction::gift:
            // Opening the picker costs nothing; each gift is charged in `receiveGift`. The
            // controls come back through the picker's closing callback.
            showControls(false);
            giftsgo.open();
            say(anyLine(root, root.npcgiftmsgx));
            break;
        case ChatAction::quiz:
            showControls(false);
            quiz_.begin();
            break;
    }
}

void NpcChat::converse(ChatAction action, Price price, int affgain, const FieldGrid& lines) {
    bts.glow(action);
    gain(affgain);
    root.staminax -= price.stamina;
    say(anyLine(root, lines));
}

void NpcChat::receiveGift(int page, int tile) {
    // On page 3 the favourite tile earns 60 and another 30; from page 6 on each tile earns 500 and
    // counts as best.
    const GiftValue value = giftvalue(page, tile, root.npcfavgiftx[root.npctap]);
    playEffect(root, value.best ? Sfx::giftbestsfx : Sfx::giftgoodsfx);
    gain(value.points);
    root.staminax -= giftPrice.stamina;
    say(anyLine(root, value.best ? root.npcgiftbestx : root.npcgiftnormx));
}

void NpcChat::quizEnded() {
    showControls(true);
    updatechat(ChatAction::greet);
}

void NpcChat::showControls(bool shown) {
    bts.setVisible(shown);
    closebt.setVisible(shown);
    starsx.setVisible(shown);
}

// --- What every action ends with

void NpcChat::gain(int affgain) {
    chatbox.showGain(affgain);
    Value& points = root.xp[npcNumber()];
    // An entry that holds no number yet counts as 0. The level is not looked at here, so a call to
    // `say` has to follow.
    points = points.numberOr(0) + affgain;
}

void NpcChat::say(const Value& line) {
    // Kept as a member, without the line feeds that `fitLines` adds, because `loopx` measures the
    // typed text against it.
    cchat = line.text();
    friend_.mouth().stopAt(talkingMouth);
    chatbox.sizeTypeFor(cchat);

    auto& typewriter = stage().once<Typewriter>();
    typewriter.start();
    typewriter.setTextField(chatbox.chatx);
    typewriter.setCharInterval(textspd);
    typewriter.playPiece(typewriter.addTextPiece(typewriter.fitLines(cchat).value_or("")));
    startLoop("loopx", [this] { loopx(); });
    checkstamina();
}

// The typed text outgrows the line by its line feeds, so the mouth closes just before the end.
void NpcChat::loopx() {
    // A line of 40 characters that gains 2 line feeds ends at 42, so the mouth closes at 41.
    if (length16(chatbox.chatx.text()) > length16(cchat)) {
        friend_.mouth().stopAt(root.npcLook(root.npctap)[Attribute::mouth].integer());
        stopLoop("loopx");
    }
}

void NpcChat::checkstamina() {
    // Must come first: `ulevel` is read only after it.
    updatelevel(root);
    const Value& showlevel = root.ulevel[npcNumber()];
    vexlobt.setVisible(root.staminax < lowStamina);
    bts.setLocks(showlevel, root.staminax);
    chatbox.showFriendship(npcNumber());
    if (showlevel > oldlevel) {
        // The payment goes by the level reached, not by the steps: a jump from 2 to 4 pays 40.
        const int getgems = gemsPerLevel * showlevel.integer();
        playEffect(root, Sfx::star5sfx);
        hearts.celebrate(getgems);
        // Moving `oldlevel` up keeps the next line said from paying for the same level again.
        oldlevel = showlevel;
        root.o1 += getgems;
        savex(root);
    }
    star[1].stopAt(showlevel >= firstStarLevel ? 2 : 1);
    // The middle star is the passed quiz, recorded by `Quiz::complete`; the outer two are levels 3
    // and 10.
    star[2].stopAt(root.qc[npcNumber()] == Flag::on ? 2 : 1);
    star[3].stopAt(showlevel >= bestFriendLevel ? 2 : 1);
    updatetop(root);
}

// --- Leaving

void NpcChat::close() {
    parent()->stopAt(closedFrame);
    closed_();
}

void NpcChat::leaveForPrizeMachine() {
    // `exitlife` gets only the root, so the destination has to be in `backx` first.
    root.backx = Route::prizeMachine;
    exitlife(root);
}

}  // namespace marovelle

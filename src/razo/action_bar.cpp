/*
 * Builds the four buttons from one table, each with a lock display whose frame is the state of the
 * lock. `setLocks` sets that frame and a tap reads it back, so the display and the behaviour
 * cannot disagree. An accepted tap plays the offer's sound and passes its action to `act`.
 */
#include "razo/action_bar.h"

#include "widgets/button.h"
#include "widgets/layout.h"
#include "widgets/sounds.h"

namespace marovelle {
namespace {

struct Offer {
    ChatAction action;
    const char* name;  // "talk" has the button `talkbt` and the lock display `talkx`
    const char* caption;
    const char* icon;
    Colour colour;
    Price price;
    Sfx sound;
    const char* glow;
};

// In the order of the grid's cells. `glow` counts on talk and ask being the first two rows, the
// ones with a glow name.
constexpr std::array<Offer, 4> offers{{
    {ChatAction::talk, "talk", "Talk", "chat", theme::mint, talkPrice, Sfx::asksfx, "glow1"},
    {ChatAction::ask, "ask", "Ask", "question", theme::sun, askPrice, Sfx::asksfx, "glow2"},
    {ChatAction::gift, "gift", "Gift", "gift", theme::pink, giftPrice, Sfx::giftsfx, nullptr},
    {ChatAction::quiz, "quiz", "Quiz", "trophy", theme::lilac, quizPrice, Sfx::quizsfx, nullptr},
}};

constexpr Grid cells{{255, 118, 340, 200}, 2, 2, 14};
constexpr double cornerRadius = 18;
constexpr int introFrames = 8;
constexpr int glowStarts = 3;
constexpr int glowFrames = 12;

// Over a button, round the same origin.
Clip& addLock(Clip& holder, const Rect& face, Price price) {
    auto& lockx = holder.add<Animation>("lockx", static_cast<int>(Lock::open));
    auto& veil = lockx.add<Shape>("", theme::well(face, theme::plum.faded(0.5), cornerRadius));
    const Rect pill{-8, 8, 78, 26};
    auto& tag = lockx.add<Shape>("", theme::well(pill, theme::ink, pill.height / 2));
    auto& icon = lockx.add<Picture>("", "", Point{pill.x + 16, pill.centre().y}, 0.68);
    auto& text = lockx.add<TextField>("", Rect{pill.x + 26, pill.y, pill.width - 32, pill.height},
                                      theme::label(16, Align::centre, theme::white));
    // `price` is a parameter and so is copied; the rest are references to clips that `lockx`
    // holds. On the open frame the tag still shows the stamina cost, and just the veil goes.
    lockx.animate([&, price](int frame) {
        const Lock lock{frame};
        veil.setVisible(lock != Lock::open);
        tag.setFill(lock == Lock::byStamina ? theme::alarm : theme::ink);
        icon.setArt({lock == Lock::byLevel ? "icon/lock" : "icon/bolt"});
        text.setText(lock == Lock::byLevel ? "Lv." + std::to_string(price.level)
                                           : std::to_string(price.stamina));
    });
    return lockx;
}

Clip& addGlow(Clip& holder, const char* name, const Rect& box) {
    auto& glow = holder.add<Animation>(name, glowFrames);
    auto& ring = glow.add<Shape>("", ShapeLook{});
    glow.animate([&ring, box](int frame) {
        // At a spread of 0.5 the ring stands 6 outside the button on each side, with radius 24 and
        // half its strength. The span runs one frame past the end, so the ring is still fading on
        // frame 12; the clip then comes round to rest on frame 1, where it is hidden.
        const double spread = easeOut(progress(frame, glowStarts, glowFrames + 1));
        ring.setVisible(frame >= glowStarts);
        ring.setLook({.box = box.inset(-12 * spread),
                      .radius = cornerRadius + 12 * spread,
                      .outline = theme::white.faded(1 - spread),
                      .outlineWidth = 6});
    });
    glow.restOn(1);
    glow.letPointerThrough();
    return glow;
}

}  // namespace

ActionBar::ActionBar(Place place, const std::function<void(ChatAction)>& act)
    : Animation(std::move(place), introFrames) {
    for (int cell = 1; const Offer& offer : offers) {
        const Rect box = cells.cell(cell++);
        // It has no click of its own: the offer's sound is played on an accepted tap, and a locked
        // button stays silent.
        auto& button =
            add<Button>(offer.name + std::string("bt"), box,
                        ButtonLook{.colour = offer.colour, .click = Click::none, .radius = cornerRadius});
        button.face().add<Picture>("", std::string("icon/") + offer.icon, Point{-44, 0}, 1.9);
        button.face().add<TextField>("", Rect{-14, -34, 90, 38}, theme::banner(27), offer.caption);

        Clip& display = add(offer.name + std::string("x"));
        display.moveTo(box.centre());
        // The display lies over the button, so taps have to pass through it to arrive.
        display.letPointerThrough();
        Clip& lockx = addLock(display, button.faceBox(), offer.price);
        // `offer` is held by reference because the table lasts as long as the program; `act` is
        // copied, since the parameter may be gone by the time of a tap.
        button.onPress([&button, &lockx, &offer, act] {
            if (Lock{lockx.frame()} == Lock::open) {
                playEffect(button.root, offer.sound);
                act(offer.action);
            }
        });
        entries_.push_back(
            {offer.price, &lockx, offer.glow != nullptr ? &addGlow(*this, offer.glow, box) : nullptr});
    }
    animate([this](int frame) { setY(24 * (1 - overshoot(progress(frame, 1, introFrames)))); });
    restOn(introFrames);
}

// Taps go by the state stored here, so call it again after a change of level or stamina.
void ActionBar::setLocks(const Value& friendLevel, const Value& stamina) {
    for (const Entry& entry : entries_) {
        entry.lockx->stopAt(static_cast<int>(lockOf(entry.price, friendLevel, stamina)));
    }
}

void ActionBar::glow(ChatAction action) {
    // Any action but talk lights the ask button.
    entries_[action == ChatAction::talk ? 0 : 1].glow->playFrom(glowStarts);
}

}  // namespace marovelle

/*
 * Lays out the speech card with its friendship level and bar, the spoken line, and a heart that
 * carries the points gained. Callers write the name and the line straight into `namex` and
 * `chatx`; `sizeTypeFor` sets the style of the line and leaves its text alone.
 */
#include "razo/chat_box.h"

#include "razo/friendship.h"
#include "stage/picture.h"
#include "widgets/plate.h"
#include "widgets/theme.h"

namespace marovelle {
namespace {

constexpr Rect namePill{24, 356, 210, 36};
constexpr Rect levelPill{246, 358, 470, 32};
constexpr Rect bar{400, 366, 306, 16};

// Three lines of large type or four of small, and the empty one that follows the last line feed.
constexpr Rect lineRoom{30, 399, 790, 120};
constexpr double largeType = 23;
constexpr double smallType = 18;
constexpr std::size_t mostLargeLines = 3;

// Frame 2 is the hidden rest. The bubble shows from frame 3, which is where a gain has to start.
constexpr int gainRests = 2;
constexpr int gainStarts = 3;
constexpr int gainEnds = 27;
constexpr Point gainFrom{142, 330};

Clip& addBacking(Clip& box) {
    Clip& backing = box.add("");
    backing.add<Shape>("", theme::well(ChatBox::card.moved(0, 4), theme::ink.faded(0.3), 18));
    backing.add<Shape>("", theme::card(ChatBox::card, theme::cream, 18));
    backing.add<Shape>("", theme::card(namePill, theme::pink, namePill.height / 2));
    backing.add<Shape>("", theme::card(levelPill, theme::plum, levelPill.height / 2));
    backing.add<Picture>("", "icon/heart", Point{levelPill.x + 20, levelPill.centre().y}, 0.85);
    return backing;
}

}  // namespace

// The children stack in the order the members are declared: the backing first, beneath the rest,
// and the gain last, over everything.
ChatBox::ChatBox(Place place)
    : GameClip(std::move(place)),
      backing_(addBacking(*this)),
      bar_(add<Meter>("", bar, theme::pink, "xpbar")),
      friendlvlx(add<TextField>("friendlvlx", Rect{levelPill.x + 38, levelPill.y, 112, levelPill.height},
                                theme::label(17, Align::start, theme::white))),
      namex(add<TextField>("namex", namePill.inset(12, 0), theme::banner(21))),
      chatx(add<TextField>("chatx", lineRoom, TextStyle{})),
      affx(add<Animation>("affx", gainEnds)) {
    Clip& bubble = affx.add("affx");
    bubble.add<Picture>("", "icon/heart", Point{-30, 0}, 1.3);
    gainText_ =
        &bubble.add<TextField>("affx", Rect{-10, -20, 80, 40}, theme::banner(28, Align::start, theme::white));
    // The heart climbs 70, from y 330 to 260, and fades over frames 20 to 27.
    affx.animate([&bubble](int frame) {
        bubble.setVisible(frame >= gainStarts);
        bubble.moveTo(gainFrom - Point{0, 70} * easeOut(progress(frame, gainStarts, gainEnds)));
        bubble.setAlpha(1 - progress(frame, gainEnds - 7, gainEnds));
    });
    affx.script(gainEnds, [this] { affx.stopAt(gainRests); });
    affx.stopAt(gainRests);
    affx.letPointerThrough();
}

void ChatBox::showFriendship(const Value& npc) {
    friendlvlx.setText(friendLevelText(root, npc));
    bar_.setLevel(friendProgress(root, npc));
}

// Give it the whole line, since it measures how the text wraps in large type: three lines stay at
// 23, a fourth brings the size down to 18. The font option is read on each call, so a change of it
// takes effect with the next line sized.
void ChatBox::sizeTypeFor(const std::string& line) {
    TextStyle style{.size = largeType,
                    .colour = theme::ink,
                    .align = Align::start,
                    .verticalAlign = Align::start,
                    .wrap = true,
                    .font = fontOfOption(root.o13.integer())};
    if (root.device.typesetter.lines(line, style, lineRoom.width).size() > mostLargeLines) {
        style.size = smallType;
    }
    chatx.setStyle(style);
}

// A gain that comes while another is floating replaces its text and starts the climb over.
void ChatBox::showGain(int affgain) {
    gainText_->setText("+" + std::to_string(affgain));
    affx.playFrom(gainStarts);
}

}  // namespace marovelle

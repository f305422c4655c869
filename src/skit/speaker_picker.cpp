/*
 * Shows a tile for each character slot and a button for nobody, whose presses all go through
 * choose, which writes the slot to the side and part picked in the editor and leaves the pose,
 * face and line there as they were.
 */
#include "skit/speaker_picker.h"

#include "figure/avatar.h"
#include "skit/tile.h"
#include "widgets/layout.h"
#include "widgets/plate.h"

namespace marovelle {

SpeakerPicker::SpeakerPicker(Place place)
    : EditorPanel(std::move(place),
                  {.box = centred(660, 410), .title = "Who stands here?", .icon = "people"}) {
    constexpr double footerHeight = 44;
    Rect entries = body();
    // The tiles give up 58 units at the foot: 44 for the button and 14 of space above it.
    entries.height -= footerHeight + 14;
    for (int slot = 1; slot <= positionCount; ++slot) {
        addEntry(slot, Grid{entries, 4, 2, 10}.cell(slot));
    }
    add<Button>(
        "removebt",
        Rect::around({body().centre().x, body().bottom() - footerHeight / 2 - 2}, {220, footerHeight}),
        ButtonLook{"erase", "Nobody"}, [this] { choose(nobody); });
}

void SpeakerPicker::addEntry(int slot, const Rect& box) {
    auto& entry = add<Tile>(
        "char" + std::to_string(slot), "bt", box, [this, slot] { choose(slot); }, theme::mist);
    // The frame is set first, since the font of the name below is taken from it.
    entry.stopAt(root.o13.integer());
    entry.content.add<Avatar>("char", box.centre() - Point{0, 15}, 1.7).dress(root.character(slot));

    TextStyle style = theme::shortened(theme::label(18));
    style.font = fontOfOption(entry.frame());
    entry.content.add<TextField>("namex", Rect{box.x + 6, box.bottom() - 33, box.width - 12, 28}, style,
                                 root.namex[slot].text());
}

void SpeakerPicker::choose(int slot) {
    const auto [side, part] = editor.picked();
    root.skitcharm(side, part) = slot;
    finish();
}

}  // namespace marovelle

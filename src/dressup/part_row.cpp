/*
 * Builds a part's row and brings it up to date on refresh(). The arrows do not change the
 * character here: they hand a step code to the `letgo` catcher and set the row's display to the
 * frame for the pressed side until release. The middle button calls the browse action given by the
 * page. The row finds its colours by searching the editor's colour targets for those tied to this
 * part.
 */
#include "dressup/part_row.h"

#include <algorithm>

#include "dressup/editor.h"
#include "dressup/stepping.h"

namespace marovelle {
namespace {

constexpr double arrowWidth = 48;
constexpr double tallestArrow = 64;
constexpr double colourWidth = 50;
constexpr double iconRoom = 30;
constexpr double gap = 6;

// Side by side, or in a tall row one above the other.
std::pair<Rect, Rect> pictureAndCaption(const Rect& room) {
    constexpr double pictureWidth = 70;
    constexpr double lineHeight = 28;
    // Above 84 the picture goes on top. A room 100 high gives a picture of 69 that starts 3 down
    // and ends at 72, where the caption's 28 begin.
    if (room.height > 3 * lineHeight) {
        return {{room.x + 8, room.y + 3, room.width - 16, room.height - lineHeight - 3},
                {room.x + iconRoom, room.bottom() - lineHeight, room.width - 2 * iconRoom, lineHeight}};
    }
    return {{room.x + 4, room.y, pictureWidth - 4, room.height},
            {room.x + pictureWidth, room.y, room.width - pictureWidth - iconRoom, room.height}};
}

Clip& addDisplay(Clip& row, const Rect& box, const std::string& name) {
    // The well is added first so that it lies behind the display and the controls that follow.
    row.add<Shape>("", theme::well(box));
    return row.add(name);
}

}  // namespace

PartRow::PartRow(Place place, const EditorPart& part, const Rect& box, bool roomForColours,
                 const Action& browse)
    : GameClip(std::move(place)), part_(part), display_(addDisplay(*this, box, part.display)) {
    Rect room = box.inset(gap, 4).moved(0, -1);
    if (roomForColours) {
        // Two colours at 50 each and 2 to spare, taken off before the arrows are placed against
        // the right edge.
        room.width -= 2 * colourWidth + 2;
    }
    const Size arrow{arrowWidth, std::min(room.height - 4, tallestArrow)};
    addArrow("left", Rect::around({room.x + arrowWidth / 2, room.centre().y}, arrow), -1);
    addArrow("right", Rect::around({room.right() - arrowWidth / 2, room.centre().y}, arrow), 1);
    addItemButton(room.inset(arrowWidth + gap, 0), browse);
    onStage(Event::release, [this] { display_.stopAt(1); });

    Rect colourBox{room.right() + gap, box.y, colourWidth, box.height};
    for (const ColourTarget& target : editorTables(*this).colours) {
        // Compares addresses, so a target belongs to the row only if it points at this very part
        // info.
        if (target.part == &part.info) {
            colours_.push_back(&add<ColourButton>(target.button, target, colourBox, display_,
                                                  "colbox" + std::to_string(colours_.size() + 1)));
            colourBox.x += colourWidth;
        }
    }
}

void PartRow::addArrow(const std::string& side, const Rect& box, int step) {
    add<Button>(side + part_.control + "bt", box, ButtonLook{side}, [this, step] {
        if (auto* letgo = root.find<HoldCatcher>("letgo")) {
            // The left arrow sends the step code itself and the right arrow the next number up.
            letgo->hold(part_.stepCode + (step > 0 ? 1 : 0));
            display_.stopAt(step > 0 ? 3 : 2);
        }
    });
}

void PartRow::addItemButton(const Rect& box, const Action& browse) {
    auto& button = add<Button>(part_.control + "bt", box, ButtonLook{.colour = theme::white}, browse);
    Clip& face = button.face();
    const auto [picture, caption] = pictureAndCaption(button.faceBox().inset(4, 3));

    Clip& preview = face.add(std::string(part_.info.name) + "show");
    preview.stopAt(part_.kind);
    // The eyes are shown by the left one alone, so their picture is fitted to twice the room.
    Rect fitted = picture;
    fitted.width *= part_.info.part == Part::eyes ? 2 : 1;
    itemx = &preview.add<PartPreview>("itemx", fitted);
    noneSign_ = &face.add<Picture>("", "icon/none", picture.centre());
    label_ = &face.add<TextField>(part_.control + "txt", caption, theme::label(17));
    face.add<Picture>("", "icon/grid", Point{caption.right() + iconRoom / 2, caption.centre().y}, 0.7);
}

void PartRow::refresh() {
    const Value& item = edited(root)[part_.info.attribute];
    // A part that cannot be taken off counts as worn whatever its value.
    const bool worn = !part_.info.optional || item != notWorn;
    label_->setText(part_.label + item.text());
    itemx->showPart(part_.info.part, edited(root));
    itemx->setVisible(worn);
    noneSign_->setVisible(!worn);
    if (part_.info.part == Part::eyes) {
        itemx->keepBareLeftEye();
    }
    for (ColourButton* colour : colours_) {
        colour->refresh();
    }
}

}  // namespace marovelle

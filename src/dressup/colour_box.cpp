/*
 * Lets the player choose a colour for one target from the main or the skin palette.
 * ColourBox::open() stores the target's code in the root and goes to the frame that holds the
 * matching Swatches, which looks the target up again from that code. While a finger is down, a
 * loop turns the pointer's place into a swatch, writes its colour to the character and redraws the
 * figure. dismiss() clears the shared state and closes the box.
 */
#include "dressup/colour_box.h"

#include <algorithm>

#include "dressup/custom_panel.h"
#include "dressup/editor.h"
#include "figure/dressing.h"
#include "figure/palette.h"
#include "state/repairs.h"
#include "widgets/dialog.h"
#include "widgets/selection_mark.h"

namespace marovelle {
namespace {

constexpr int mainFrame = 2;
constexpr int skinFrame = 3;
// What root.choosecolor holds while no colour is being chosen.
constexpr int noTarget = 1;
constexpr double swatchRadius = 8;
constexpr double swatchGap = 4;

// A target without a part has a null pointer here, hence the first test.
bool coloursShirtOrPants(const ColourTarget& target) {
    return target.part != nullptr && (target.part->part == Part::shirt || target.part->part == Part::pants);
}

// One palette, opened for one target. The members from skin_ to coloron are built in the order
// they are declared, and that order matters: palette_ and grid_ depend on skin_, and coloron on
// grid_.
class Swatches : public Dialog {
public:
    Swatches(Place place, bool skin);

protected:
    void dismiss() override;

private:
    void addSwatches(Clip& catcher);
    void addMainControls();
    void pickAt(Point pointer);
    void removeColour();
    void showRing();

    const bool skin_;
    // Looked up once, when the box is built, and null if no target has the code. The constructor
    // then stops before it adds the swatches, the Remove button or the loop, so the methods that
    // follow this pointer aren't reached.
    const ColourTarget* const target_ = editorTables(*this).targetOf(root.choosecolor);
    const Palette& palette_ =
        skin_ ? stage().once<Palettes>().skinpalette : stage().once<Palettes>().mainpalette;
    // Room for 50 skin colours, 5 across, or 120 main colours, 10 across.
    const Grid grid_{body(), skin_ ? 5 : 10, skin_ ? 10 : 12, swatchGap};
    // The swatches that can be picked, each with its number in the palette. Those hidden under a
    // cover are taken out.
    std::vector<std::pair<int, Clip*>> offered_;
    Clip& hitter = add("hitter");
    SelectionMark& coloron = add<SelectionMark>("coloron", grid_, swatchRadius);
};

Swatches::Swatches(Place place, bool skin)
    : Dialog(std::move(place), {.box = skin ? narrowPage : widePage,
                                .title = "",
                                .icon = "palette",
                                .closeButton = skin ? "closebtb" : "closebta",
                                .surround = Surround::blocked}),
      skin_(skin) {
    // Shows that the tabs must wait.
    add<Shape>("", theme::well({widePage.right() + 3, 4, 56, stageRect.height - 6}, theme::plum.faded(0.6)));
    auto& catcher = add<TapArea>(skin ? "mouseclickb" : "mouseclicka", body().inset(-swatchGap));
    catcher.onPress([this] { root.mousedown = Flag::on; });
    // Heard on the stage, so lifting the finger outside the swatches ends the picking too.
    onStage(Event::release, [this] { root.mousedown = Flag::off; });
    // Just too wide to fall between two swatches.
    hitter.setHitBox(Rect::around({}, {swatchGap + 0.5, swatchGap + 0.5}));
    // The hitter follows the finger and would otherwise take the presses meant for the catcher
    // below.
    hitter.letPointerThrough();
    if (target_ == nullptr) {
        return;
    }
    setTitle(target_->title);
    addSwatches(catcher);
    if (!skin) {
        addMainControls();
    }
    // The mark was built with the members, before the swatches, and has to be lifted above them.
    coloron.raise();
    showRing();
    // Picking on each tick, and not just at the press, lets the player drag across the swatches
    // and watch the figure change.
    startLoop("colorloop", [this] {
        if (root.mousedown == Flag::on) {
            pickAt(stage().pointer());
        }
        showRing();
    });
}

void Swatches::addSwatches(Clip& catcher) {
    for (int number = 1; number <= palette_.swatches(); ++number) {
        const Colour colour = Value(palette_.colour(number)).colour();
        offered_.emplace_back(number, &catcher.add<Shape>("colorbt" + std::to_string(number),
                                                          ShapeLook{.box = grid_.cell(number),
                                                                    .radius = swatchRadius,
                                                                    .fill = colour,
                                                                    .outline = colour.mixed(theme::ink, 0.45),
                                                                    .outlineWidth = 1.3}));
    }
}

void Swatches::addMainControls() {
    auto& removebt = add<Button>("removebt", takeFromTitle(120),
                                 ButtonLook{.icon = "erase", .caption = "Remove", .colour = theme::white},
                                 [this] { removeColour(); });
    removebt.setVisible(isRemovable(*target_));

    Clip& hideskin = add("hideskin");
    hideskin.letPointerThrough();
    // Must be settled before the swatches are filtered, because the filter reads this visibility.
    hideskin.setVisible(coloursShirtOrPants(*target_) && isLightSkin(edited(root)[Attribute::skincolor]));
    // The test also draws the cover over each swatch it removes. That works because erase_if
    // applies it exactly once to each element.
    std::erase_if(offered_, [&](const auto& swatch) {
        const bool covered = hideskin.visible() && isSkinLike(palette_.colour(swatch.first));
        if (covered) {
            // The cover reaches 1 beyond the swatch on every side, so that the outline is hidden
            // as well.
            const Rect box = grid_.cell(swatch.first);
            hideskin.add<Shape>("", theme::well(box.inset(-1), theme::mist, swatchRadius));
            hideskin.add<Picture>("", "icon/none", box.centre(), 0.7);
        }
        return covered;
    });
}

void Swatches::pickAt(Point pointer) {
    hitter.moveTo(fromStage(pointer));
    // The hitter is 4.5 wide and the gap 4, so between two swatches it still touches one. If it
    // touches several, the lowest number wins, as the list is in palette order.
    const auto touched = std::ranges::find_if(
        offered_, [this](const auto& swatch) { return swatch.second->overlaps(hitter); });
    Character& look = edited(root);
    if (touched != offered_.end()) {
        look[target_->attribute] = palette_.colour(touched->first);
        // The ring is placed from this stored number and not by searching the palette for the
        // colour, so the two must be written together.
        root.swatchMarkers[target_->attribute] = touched->first;
    }
    // A linked colour follows while the finger is down, even between the swatches.
    if (target_->partner) {
        look[*target_->partner] = look[target_->attribute];
    }
    updatechar(root);
}

void Swatches::removeColour() {
    // The colour and its marker are cleared together, or the ring would still circle the old
    // swatch when the box is next opened.
    edited(root)[target_->attribute] = layerOff;
    root.swatchMarkers[target_->attribute] = noSwatch;
    updatechar(root);
    dismiss();
}

void Swatches::showRing() {
    coloron.mark(root.swatchMarkers[target_->attribute].integer());
}

void Swatches::dismiss() {
    root.choosecolor = noTarget;
    // Cleared here too, so that a press doesn't outlast the box if it closes before the release.
    root.mousedown = Flag::off;
    close();
    // The skin shows in the panel's little face, which has to be redrawn after a change. The test
    // comes after close(), so this object must still exist when close() returns.
    if (auto* custombox = root.find<CustomPanel>("custombox"); custombox != nullptr && skin_) {
        custombox->charupdate();
    }
}

}  // namespace

ColourBox::ColourBox(Place where) : GameClip(std::move(where)) {
    place<Swatches>(mainFrame, mainFrame, "", false);
    place<Swatches>(skinFrame, skinFrame, "", true);
}

void ColourBox::open(const ColourTarget& target) {
    // The code must be in the root before the frame changes, because the Swatches on that frame
    // reads it while being built.
    root.choosecolor = target.code;
    stopAt(target.attribute == Attribute::skincolor ? skinFrame : mainFrame);
}

void ColourBox::arrange() {
    if (auto* custombox = root.find<CustomPanel>("custombox")) {
        // The page counts as covered on both palette frames and is free again on the closed one.
        custombox->setPageCovered(frame() != closedFrame);
    }
}

// Decides whether the Remove button is shown, and so which colours can be set to layerOff from
// this box.
bool isRemovable(const ColourTarget& target) {
    return target.attribute == Attribute::haircoloralt || target.attribute == Attribute::haircolorfade;
}

}  // namespace marovelle

/*
 * Draws one cast when the page is built and gets the roles of each layout for it. The same roles
 * go to a button's preview and to its press handler, so a pick brings on the very characters
 * shown. The press writes the roles to root before it enters the clean view.
 */
#include "studio/layout_page.h"

#include <algorithm>

#include "stage/stage.h"
#include "studio/scale_steps.h"
#include "studio/scene_view.h"
#include "studio/sheet.h"
#include "widgets/layout.h"

namespace marovelle {
namespace {

constexpr std::array<const char*, layoutCount> captions{"Best friends", "The trio",         "Two pairs",
                                                        "Four pairs",   "Star of the show", "At the party"};

}  // namespace

LayoutPage::LayoutPage(Place place, Studio& studio)
    : Dialog(std::move(place), sheetLook("Surprise layouts", "dice", "closebt2")) {
    find<Button>("closebt2")->setIcon("back");
    const Cast cast = drawCast(root.random);
    int layout = 0;
    for (const char* caption : captions) {
        // The number goes up here, ahead of its uses below, because layouts, like grid cells,
        // count from 1.
        const std::vector<Role> roles = stage().once<Layouts>().roles(++layout, cast);
        auto& button = add<Button>("shipbt" + std::to_string(layout), Grid{body(), 3, 2, 8}.cell(layout),
                                   ButtonLook{.colour = theme::mist}, [this, roles, &studio] {
                                       randomship(root, roles);
                                       parent()->stopAt(putAwayFrame);
                                       studio.enterCleanView();
                                   });
        const Rect face = button.faceBox();
        button.face().add<TextField>("", Rect{face.x, face.bottom() - 28, face.width, 26}, theme::label(),
                                     caption);
        addPreview(button, roles);
    }
}

// Takes the roles by value, as it sorts them.
void LayoutPage::addPreview(Button& button, std::vector<Role> roles) {
    const Rect face = button.faceBox().inset(8);
    // One factor serves both directions: on a face a quarter as wide as the stage it is 0.25, and
    // a role at x 400 lands 100 from the left of the box.
    const double scale = face.width / stageRect.width;
    const Rect box{face.x, face.y, face.width, stageRect.height * scale};
    auto& background = button.face().add<Backdrop>("");
    background.stopAt(root.scenebg.integer());
    background.fillBox(box, 8);

    Clip& people = button.face().add("");
    people.setMask(RoundRect{box});
    // Those lower on the stage are added later and so stand in front; at equal y the order of the
    // roles is kept.
    std::ranges::stable_sort(roles, {}, [](const Role& role) { return role.place.y; });
    for (const Role& role : roles) {
        // A size that is no step counts as factor 1.
        const double size = scale * sceneScale * scaleStepOf(role.size).value_or(ScaleStep{1, 0, ""}).factor;
        Clip& holder = people.add("");
        holder.moveTo(box.topLeft() + role.place * scale);
        // A negative width mirrors the figure.
        holder.setScale(Flag{role.flip} == Flag::on ? -size : size, size);
        auto& figure = holder.add<Figure>("char");
        figure.takeStance(root.stance[role.slot].integer());
        figure.stop();
        figure.dress(root.character(role.slot));
    }
    button.face().add<Shape>("", theme::card(box, noColour, 8));
}

}  // namespace marovelle

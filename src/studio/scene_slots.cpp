/*
 * Shows the saved scenes as a grid of tiles and copies between them and the live scene. A tap on a
 * tile notes its number in `savepick` and opens a question; a yes runs `saveOrLoad`, which reads
 * `savemode` to choose the direction. The switch in the footer changes that same field, so the
 * tiles, the question and the copying agree on the mode. After a save the tiles are refreshed, and
 * after a load the dialog closes and the studio redraws.
 */
#include "studio/scene_slots.h"

#include "stage/animation.h"
#include "state/saving.h"
#include "studio/layout_page.h"
#include "studio/scene_rules.h"
#include "studio/sheet.h"
#include "widgets/confirm_dialog.h"

namespace marovelle {
namespace {

constexpr double footerHeight = 44;
constexpr Rect thumbnailBox{-124, -44, 164, 88};  // on a tile's face

// Asks before a scene is overwritten, showing the saved background next to a warning. The title,
// icon and button text depend on the mode and must be known before the base class is built, so the
// public constructor looks the mode up through the parent and delegates to the private one.
class SceneQuestion : public ConfirmDialog {
public:
    // `scene` comes as a reference to `savepick`, so the question is built for the number held at
    // that moment, not for the one held when the panel was added.
    SceneQuestion(Place place, const int& scene, Action onYes)
        : SceneQuestion(place, GameRoot::of(*place.parent).savemode == SceneMode::save, scene,
                        std::move(onYes)) {}

private:
    SceneQuestion(Place place, bool saving, int scene, Action onYes)
        : ConfirmDialog(std::move(place),
                        {.title = (saving ? "Save as scene #" : "Load scene #") + std::to_string(scene) + "?",
                         .icon = saving ? "save" : "load",
                         .text = "",
                         .yes = saving ? "Save" : "Load"},
                        std::move(onYes)) {
        const Rect picture{body().x + 14, body().y + 8, thumbnailBox.width, thumbnailBox.height + 4};
        auto& background = add<Backdrop>("");
        background.stopAt(root.scenebgx[scene].integer());
        background.fillBox(picture, 10);
        add<Shape>("", theme::card(picture, noColour, 10));

        Clip& confirmx = add("confirmx");
        confirmx.stopAt(root.savemode.integer());
        confirmx.add<TextField>("", Rect{picture.right() + 16, picture.y, 215, picture.height},
                                theme::paragraph(17, Align::start), warning(saving, scene));
    }

    // Only a scene that is kept can be lost.
    std::string warning(bool saving, int scene) const {
        // Loading overwrites the live scene whatever it holds, so this text does not depend on the
        // saved one.
        if (!saving) {
            return "It will take the place of the scene that you are making.";
        }
        return holdsScene(root, scene) ? "Your scene will take the place of the one that is kept here."
                                       : "Your scene will be kept here.";
    }
};

}  // namespace

SceneSlots::SceneSlots(Place place, Studio& studio)
    : Dialog(std::move(place), sheetLook("My scenes", "save")), studio_(studio) {
    // The grid ends 12 above the footer, which holds the mode switch, the hint and the button for
    // the layouts.
    const Grid grid{{body().x, body().y, body().width, body().height - footerHeight - 12}, 3, 3, 8};
    for (int scene = 1; scene <= savedSceneCount; ++scene) {
        // Tiles are kept in scene order, because `sceneupdate` works out the scene number by
        // counting through them.
        tiles_.push_back(addTile(scene, grid.cell(scene)));
    }
    addModeSwitch();
    // The layout page is another frame of the panel that holds this dialog, so the button moves
    // the parent to that frame.
    add<Button>("shipbt", Grid{footer(), 3, 1, 8}.cell(3),
                ButtonLook{"dice", "Surprise layouts", theme::mint},
                [this] { parent()->stopAt(LayoutPage::shownFrame); });
    confirmgo = &add<Panel<SceneQuestion>>("confirmgo", std::cref(savepick), [this] { saveOrLoad(); });
    sceneupdate();
}

Rect SceneSlots::footer() const {
    return {body().x, body().bottom() - footerHeight, body().width, footerHeight};
}

SceneSlots::Tile SceneSlots::addTile(int scene, const Rect& box) {
    const std::string number = std::to_string(scene);
    Clip& face = add<Button>("scenebt" + number, box, ButtonLook{.colour = theme::mist}, [this, scene] {
                     // The number must be set before the panel opens, since the question reads it
                     // through its reference.
                     savepick = scene;
                     confirmgo->stopAt(openFrame);
                 }).face();
    auto& bg = face.add("scenex" + number).add<Backdrop>("bg");
    bg.fillBox(thumbnailBox, 8);
    face.add<Shape>("", theme::card(thumbnailBox, noColour, 8));

    Clip& infox = face.add("infox" + number);
    // Coordinates are relative to the tile's face. The thumbnail ends at -124 + 164 = 40, so this
    // column starts at 52, with the icons at 64 and the counts at 84.
    const double left = thumbnailBox.right() + 12;
    infox.add<TextField>("numx", Rect{left, -46, 70, 30}, theme::label(22, Align::start), "#" + number);
    const auto count = [&](std::string name, const std::string& icon, double y) -> TextField& {
        infox.add<Picture>("", "icon/" + icon, Point{left + 12, y}, 0.8);
        return infox.add<TextField>(std::move(name), Rect{left + 32, y - 12, 36, 24},
                                    theme::label(18, Align::start));
    };
    return {bg, count("unitsx", "people", 0), count("propsx", "paw", 29)};
}

// The switch is a plain button with an animation laid over it. The animation lets the pointer
// through, so a press on the icons or captions still reaches the button.
void SceneSlots::addModeSwitch() {
    const Grid thirds{footer(), 3, 1, 8};
    auto& button = add<Button>("saveloadbt", thirds.cell(1), ButtonLook{.colour = theme::white});
    const Grid halves{thirds.cell(1).inset(4), 2, 1, 0};
    auto& saveload = add<Animation>("saveload", 2);
    saveload.letPointerThrough();
    auto& knob = saveload.add<Shape>("", theme::card({}, theme::sun, 9));
    for (const auto& [half, icon, caption] : {std::tuple{1, "icon/save", "Save"}, {2, "icon/load", "Load"}}) {
        const Rect box = halves.cell(half);
        saveload.add<Picture>("", icon, Point{box.x + 32, box.centre().y}, 0.85);
        // Insetting by 26 and then moving by 26 starts the caption 52 from the left of its half,
        // clear of the icon, and keeps its right edge at the end of the half.
        saveload.add<TextField>("", box.inset(26, 0).moved(26, 0), theme::label(18, Align::start), caption);
    }
    auto& hint = add<TextField>("", thirds.cell(2), theme::paragraph(15, Align::centre, theme::dusk));
    // The knob and the hint are set from `savemode`, not from the frame number, so the field has
    // to change before `stopAt` is called.
    saveload.animate([this, halves, &knob, &hint](int) {
        const bool saving = root.savemode == SceneMode::save;
        knob.setBox(halves.cell(saving ? 1 : 2));
        hint.setText(saving ? "Tap a place to keep your scene in." : "Tap a scene to bring it back.");
    });
    saveload.stopAt(root.savemode.integer());
    button.onPress([this, &saveload] {
        root.savemode.toggle();
        saveload.stopAt(root.savemode.integer());
    });
}

void SceneSlots::sceneupdate() {
    int scene = 0;
    for (const Tile& tile : tiles_) {
        ++scene;
        const SavedSceneCounts counts = countSavedScene(root, scene);
        tile.bg.stopAt(root.scenebgx[scene].integer());
        tile.unitsx.setText(std::to_string(counts.characters));
        tile.propsx.setText(std::to_string(counts.props));
    }
}

void SceneSlots::saveOrLoad() {
    if (root.savemode == SceneMode::save) {
        copyToSavedScene(root, savepick);
        // The copy only changes fields in memory order of the game root; the scene is stored after
        // it, so that the new contents are what gets written.
        savescene(root);
        sceneupdate();
    } else {
        copyFromSavedScene(root, savepick);
        close();
        // Besides clearing the selection this refreshes the toolbar and redraws, which is how the
        // loaded scene gets on screen.
        studio_.deselect();
    }
}

}  // namespace marovelle

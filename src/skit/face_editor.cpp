/*
 * Edits one speaker's face through preset buttons, arrow pairs and two switches, which all work on
 * a single copy, face_. A preset, arrow or switch press changes face_ and then runs updateface2,
 * which writes it to the skit, redraws the preview and refreshes the captions. The captions and
 * switch states are refreshed by small actions collected in relabel_ while the controls are built.
 * That is why the constructor adds the controls and the preview first and calls updateface2 last.
 */
#include "skit/face_editor.h"

#include "skit/face.h"
#include "skit/tile.h"
#include "stage/animation.h"
#include "stage/stage.h"
#include "widgets/pager.h"

namespace marovelle {
namespace {

constexpr Grid presetGrid{{42, 70, 420, 404}, 5, 5, 6};
constexpr Rect previewBox{476, 70, 176, 164};
constexpr Grid switchColumn{{662, 70, 146, 164}, 1, 2, 10};
constexpr Grid stepperColumn{{476, 246, 332, 228}, 1, 5, 7};

// What a preset keeps of the speaker's own is drawn from the speaker's character. Without one, plain
// features stand in, so that no button shows a blank.
SkitFace filledIn(SkitFace face, const Character& own) {
    for (const auto& [feature, attribute] : skitFaceFeatures) {
        if (face.*feature == ownFeature) {
            // Features other than blush get at least 1, because the preview hides a feature
            // numbered 0. Blush may stay at 0, so a character without one gets none: own eyes of 0
            // become 1, own blush of 0 remains 0.
            face.*feature =
                std::max(own[attribute].integer(), attribute == Attribute::blush ? ownFeature : 1);
        }
    }
    return face;
}

// A twinkle that rests unseen on frame 1.
Clip& addTwinkle(Clip& mark) {
    constexpr int frames = 12;
    auto& twinkle = mark.add<Animation>("gogo", frames);
    auto& star = twinkle.add<Picture>("", "icon/sparkle");
    twinkle.restOn(1);
    twinkle.animate([&star](int frame) {
        // Measured to one frame past the last, 13, so that the twinkle is still short of its end
        // on the final frame drawn.
        const double done = progress(frame, 1, frames + 1);
        star.setVisible(frame > 1);
        star.setScale(1.4 * wave(done / 2));
        star.setRotation(90 * done);
    });
    return twinkle;
}

}  // namespace

// face_ is read with speaker_, so speaker_ must stay declared before it in the class. The closing
// updateface2 uses facex and relabel_, and it also writes the face just read back to the skit.
FaceEditor::FaceEditor(Place place)
    : EditorPanel(std::move(place),
                  {.box = centred(790, 476), .title = "Make a face", .icon = "face", .closeButton = ""}),
      face_(faceOf(root, speaker_)) {
    addSaveButton();
    addPresets();
    add<Shape>("", theme::well(previewBox));
    facex = &add<FacePreview>("facex", previewBox.inset(10));

    // Keeps a reference to the limit in root, not its number, so the limit is read afresh at each
    // press.
    const auto upTo = [](const Value& last) {
        return [&last](int value, int step) { return steppedFeature(value, step, last.integer()); };
    };
    addStepper(1, "eyes", "Eyes.", &SkitFace::eyes, steppedEyes);
    addStepper(2, "eyebrows", "Eyebrows.", &SkitFace::eyebrows, upTo(root.maxeyebrows));
    addStepper(3, "mouth", "Mouth.", &SkitFace::mouth, upTo(root.maxmouth));
    addStepper(4, "blush", "Blush.", &SkitFace::blush, upTo(root.maxblush));
    addStepper(5, "wink", "Wink.", &SkitFace::wink, steppedWink);
    addSwitch(1, "lookbt", "camx", {"eye", "Look aside"}, &SkitFace::cam, Flag::on);
    addSwitch(2, "shinebt", "highx", {"sparkle", "Eye shine"}, &SkitFace::high, Flag::off);
    updateface2();
}

void FaceEditor::addPresets() {
    const Character& speaker = root.character(root.skitcharm(speaker_.side, speaker_.part).integer());
    for (int preset = 1; preset <= FacePresets::count; ++preset) {
        // Preset 1 gets an icon and a caption instead of a thumbnail, but a press on it takes the
        // same path through updateface as the others.
        const bool own = preset == 1;
        const ButtonLook look{.icon = own ? "retry" : "",
                              .caption = own ? "Own face" : "",
                              .colour = theme::mist,
                              .stacked = true};
        auto& button = add<Button>("facebt" + std::to_string(preset), presetGrid.cell(preset), look,
                                   [this, preset] { updateface(preset); });
        if (!own) {
            // Applied to a fresh face and not to face_, so the thumbnails show the bare presets
            // whatever has been edited so far.
            button.face()
                .add<FacePreview>("", button.faceBox().inset(3))
                .showFace(filledIn(stage().once<FacePresets>().appliedTo({}, preset), speaker));
        }
    }
    selectedx = &add<SelectionMark>("selectedx", presetGrid);
    // Cells count from 1, so 0 is none of them: a face read from the skit is not matched to a
    // preset.
    selectedx->mark(0);
    gogo = &addTwinkle(*selectedx);
}

// One pager serves whichever feature the member pointer names, and `stepped` alone decides the
// range and the wrapping. A press gives the pager's step to `stepped`, stores the result and
// refreshes the whole panel.
void FaceEditor::addStepper(int row, const std::string& name, const std::string& caption, Feature feature,
                            std::function<int(int, int)> stepped) {
    auto& pager = add<Pager>(
        "", stepperColumn.cell(row),
        [this, feature, stepped = std::move(stepped)](int step) {
            face_.*feature = stepped(face_.*feature, step);
            updateface2();
        },
        PagerNames{name + "leftbt", name + "rightbt", name + "x"});
    // The caption and the member pointer are copied because the parameters are gone by the time
    // this runs; the pager belongs to the panel and is held by reference.
    relabel_.emplace_back(
        [this, &pager, caption, feature] { pager.label.setText(caption + std::to_string(face_.*feature)); });
}

void FaceEditor::addSwitch(int row, std::string button, std::string label, const ButtonLook& look,
                           Feature feature, Flag whenOn) {
    const Rect box = switchColumn.cell(row);
    auto& tile = add<Tile>("", std::move(button), box, [this, feature] {
        // The stored values are 1 and 2, not 0 and 1. A value that is neither becomes 1 at the
        // first press.
        face_.*feature = face_.*feature == 1 ? 2 : 1;
        updateface2();
    });
    tile.content.add<Picture>("", "icon/" + look.icon, Point{box.x + 26, box.centre().y}, 1.1);
    const Grid lines{{box.x + 48, box.y + 10, box.width - 54, box.height - 20}, 1, 2, 0};
    tile.content.add<TextField>("", lines.cell(1), theme::label(), look.caption);
    auto& state = tile.content.add<TextField>(std::move(label), lines.cell(2), theme::label(20));
    relabel_.emplace_back([this, &tile, &state, feature, whenOn] {
        // The value 1 counts as Flag::off, and whenOn says which flag reads as ON. Look aside has
        // Flag::on, so 2 shows ON and 1 shows OFF; eye shine has Flag::off, so 1 shows ON and 2
        // shows OFF.
        const bool on = (face_.*feature == 1 ? Flag::off : Flag::on) == whenOn;
        state.setText(on ? "ON" : "OFF");
        tile.button.setSelected(on);
    });
}

void FaceEditor::updateface(int preset) {
    selectedx->mark(preset);
    const Rect box = presetGrid.cell(preset);
    gogo->moveTo(box.right() - 6, box.y + 6);
    // Starts past frame 1, the resting frame on which the star is hidden.
    gogo->playFrom(2);
    // Laid over the current face, so the wink and both switches keep their settings when a preset
    // is chosen.
    face_ = stage().once<FacePresets>().appliedTo(face_, preset);
    updateface2();
}

void FaceEditor::updateface2() {
    setFace(root, speaker_, face_);
    facex->showFace(face_);
    for (const Action& relabel : relabel_) {
        relabel();
    }
}

}  // namespace marovelle

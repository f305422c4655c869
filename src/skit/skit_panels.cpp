/*
 * Builds four panels that act on the skit's state in root. Storing a length or a title also
 * finishes the panel, while a press for music stores the number, moves the mark and starts the
 * track, so that others can be tried. Copying is handed to copyFirstPart with the chosen level.
 * The length and music panels draw their buttons with addPostcard.
 */
#include "skit/skit_panels.h"

#include "skit/tracks.h"
#include "stage/stage.h"
#include "widgets/backdrop.h"

namespace marovelle {
namespace {

// A button that shows a background over its caption.
void addPostcard(Clip& panel, std::string name, const Rect& box, int background, const std::string& caption,
                 Handler onPress) {
    constexpr double captionHeight = 26;
    auto& button =
        panel.add<Button>(std::move(name), box, ButtonLook{.colour = theme::white}, std::move(onPress));
    const Rect face = button.faceBox().inset(4);
    auto& picture = button.face().add<Backdrop>("");
    picture.stopAt(background);
    // The picture stops 24 units above the foot of the face and the caption begins 23 above it,
    // which leaves a gap of one. The caption's box runs 3 units past the face, within the 4 taken
    // off by the inset.
    picture.fillBox({face.x, face.y, face.width, face.height - captionHeight + 2}, 8);
    button.face().add<TextField>("",
                                 Rect{face.x, face.bottom() - captionHeight + 3, face.width, captionHeight},
                                 theme::label(), caption);
}

}  // namespace

LengthPicker::LengthPicker(Place place)
    : EditorPanel(std::move(place),
                  {.box = centred(700, 270), .title = "Which part is the last?", .icon = "flag"}) {
    const Grid row{{body().x, body().y + 4, body().width, 124}, partsPerPage, 1, 10};
    for (int cell = 1; cell <= partsPerPage; ++cell) {
        // With addnum at 10, cell 3 stands for part 13. The handler keeps a copy of the number, as
        // this variable is gone by the time of a press.
        const int part = editor.addnum() + cell;
        addPostcard(*this, "maxbt" + std::to_string(cell), row.cell(cell), root.skitbgm[part].integer(),
                    "End on #" + std::to_string(part), [this, part] {
                        root.maxpartsm = part;
                        finish();
                    });
    }
    add<TextField>("", Rect{body().x, body().bottom() - 58, body().width, 54},
                   theme::paragraph(16, Align::centre, theme::dusk),
                   "To end on another part, turn to its page first.\n"
                   "The parts after the last are kept, but not played.");
}

MusicPicker::MusicPicker(Place place)
    : EditorPanel(std::move(place), {.box = centred(720, 470), .title = "Music", .icon = "music"}) {
    const Grid grid{body(), 4, 4, 9};
    for (int number = 1; number <= SkitTracks::count; ++number) {
        // A number without a row gets no button and its cell stays empty, so the others keep the
        // cells that selectx marks by number.
        if (const Table::Row* row = stage().once<SkitTracks>().skittracks.find(number)) {
            addPostcard(*this, "musicbt" + std::to_string(number), grid.cell(number), row->integer("cover"),
                        "#" + std::to_string(number) + " " + row->text("name"), [this, number] {
                            root.skitmusicm = number;
                            updatemusic();
                        });
        }
    }
    // The mark must exist before updatemusic runs, since that uses the pointer. The call also
    // starts the current track afresh as the panel opens.
    selectx = &add<SelectionMark>("selectx", grid);
    updatemusic();
}

void MusicPicker::updatemusic() {
    selectx->mark(root.skitmusicm.integer());
    playSkitTrack(root);
}

// High on the stage, clear of the keyboard.
TitleEntry::TitleEntry(Place place)
    : EditorPanel(std::move(place), {.box = {105, 40, 640, 158},
                                     .title = "What is your skit called?",
                                     .icon = "pencil",
                                     .closeButton = ""}),
      typex(add<Plate>("typex", "typex", Rect{127, 106, 424, 72}, theme::paragraph(26))) {
    constexpr std::size_t longestTitle = 80;
    asInput(typex.field, {.maxLength = longestTitle});
    const Grid buttons{{569, 102, 164, 80}, 2, 1, 8};
    add<Button>("typebt", buttons.cell(1), ButtonLook{"erase", "Clear", theme::lilac, Click::none, true},
                [this] { startOver(); });
    add<Button>("savebt", buttons.cell(2), ButtonLook{"check", "Done", theme::mint, Click::none, true},
                [this] { save(); });
    onStage(Event::enterKey, [this] { save(); });
}

// Clears only the field; the stored title stays until save. Focus is set so that typing can begin
// at once, both on entering and after Clear.
void TitleEntry::startOver() {
    typex.showText("");
    stage().setFocus(&typex.field);
}

void TitleEntry::save() {
    root.skittitlem = typex.field.text();
    finish();
}

CopyFirstPanel::CopyFirstPanel(Place place)
    : EditorPanel(std::move(place),
                  {.box = centred(660, 350), .title = "Copy part #1 to all the others", .icon = "copy"}) {
    struct Offer {
        CopyLevel level;
        std::string title;
        std::string text;
        std::vector<std::string> icons;
    };
    const std::array<Offer, 3> offers{{
        {CopyLevel::speakers, "Speakers", "Who is there, their emotes and bubble colours", {"people"}},
        {CopyLevel::scenery,
         "Whole scene",
         "The speakers, the camera shot and the place",
         {"people", "camera", "picture"}},
        {CopyLevel::acting,
         "Scene and acting",
         "The whole scene, poses, faces and bubble shapes",
         {"people", "camera", "picture", "pose", "face"}},
    }};
    const Grid row{{body().x, body().y + 4, body().width, 206}, 3, 1, 12};
    for (const Offer& offer : offers) {
        // The level's own number picks the cell and names the button, so the levels must run from
        // 1 to 3 to fill this row.
        const int number = static_cast<int>(offer.level);
        auto& button =
            add<Button>("confirmbt" + std::to_string(number), row.cell(number),
                        ButtonLook{.colour = theme::mist}, [this, level = offer.level] { copyall(level); });
        // Icons share 186 units but take at most 70 each, and are scaled with their share. One
        // icon gets 70 and stands at 0; three get 62 and stand at -62, 0 and 62; five get 37.2 and
        // start at -74.4.
        const double room = std::min(70.0, 186.0 / static_cast<double>(offer.icons.size()));
        double x = -room * static_cast<double>(offer.icons.size() - 1) / 2;
        for (const std::string& icon : offer.icons) {
            button.face().add<Picture>("", "icon/" + icon, Point{x, -52}, room / 32);
            x += room;
        }
        button.face().add<TextField>("", Rect{-94, -8, 188, 30}, theme::label(20), offer.title);
        button.face().add<TextField>("", Rect{-88, 24, 176, 68},
                                     theme::paragraph(16, Align::centre, theme::dusk), offer.text);
    }
    const Rect warning{body().x, body().bottom() - 54, body().width, 52};
    add<Shape>("", theme::well(warning, theme::sun.faded(0.3)));
    add<Picture>("", "icon/warning", Point{warning.x + 32, warning.centre().y}, 1.15);
    add<TextField>("", warning.inset(36, 2).moved(24, 0), theme::paragraph(17, Align::start),
                   "Careful: this rubs out the lines in every other part of the skit.");
}

// When the last part is below 2, the panel closes without copying and without finish. From 2 on,
// the copy is made first and finish comes after it.
void CopyFirstPanel::copyall(CopyLevel level) {
    if (root.maxpartsm < 2) {
        return close();
    }
    copyFirstPart(root, level);
    finish();
}

}  // namespace marovelle

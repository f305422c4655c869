/*
 * Enters the skit maker and prepares its screen. Loading happens in gotomaker, before the screen
 * changes, and not in enter, which also runs on the way back from the player.
 */
#include "skit/maker_screen.h"

#include "skit/tracks.h"
#include "state/saving.h"

namespace marovelle {

void gotomaker(GameRoot& root) {
    loadSkit(root);
    root.stopAt("maker");
}

MakerScreen::MakerScreen(Place place) : ScreenClip(std::move(place)) {
    add<Picture>("", "shell/menu");
    add<SkitEditor>("");
    skittutorialgo = &add<Panel<SkitHelp>>("skittutorialgo");
}

void MakerScreen::enter() {
    root.mapx = Screen::skitMaker;
    playScreenFade(root);
    // Depends on the order of MusicRequest: values after restart leave the music as it is.
    if (root.musicplay <= MusicRequest::restart) {
        playSkitTrack(root);
    }
    if (root.skittutorial == Flag::off) {
        skittutorialgo->open();
        root.skittutorial = Flag::on;
    }
    // Clears what the last play left behind, so gotitle and gopart must be set after this for the
    // next one.
    for (Field* field : {&root.gotitle, &root.gopart, &root.part, &root.skitscene, &root.skitbg}) {
        field->reset();
    }
    for (FieldList* bySide : {&root.skitchar, &root.flip, &root.talk, &root.skitchat, &root.spose}) {
        bySide->reset();
    }
}

void MakerScreen::resumeMusic() {
    playSkitTrack(root);
}

}  // namespace marovelle

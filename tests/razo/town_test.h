#pragma once
// The real game, taken to the town by taps.

#include <gmock/gmock.h>

#include "razo/town.h"
#include "replay/finder.h"
#include "replay/moves.h"
#include "replay/script.h"
#include "stage/stage.h"
#include "stage/text_field.h"

namespace marovelle {

class TownTest : public testing::Test {
protected:
    TownTest() { play(session, "home"); }

    GameRoot& root() { return session.root(); }
    const Town& town() { return session.stage().once<Town>(); }
    Clip& clip(const std::string& path) { return clipNamed(session, path); }
    const std::string& text(const std::string& path) { return textIn(clip(path))->text(); }

    // From the home screen.
    void enterAt(int location) {
        root().lifemap = location;
        play(session, "tap lifebt \n tick 9");
    }

    Session session;
};

}  // namespace marovelle

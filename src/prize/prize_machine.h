#pragma once
// The Vexlo machine, which sells one prize or ten for gems. A draw is paid, counted and saved before its
// reveal begins, so nothing is lost if the game ends in the middle of it.

#include "prize/collection.h"
#include "prize/reveal.h"
#include "shell/menu_bars.h"
#include "widgets/notice.h"
#include "widgets/screen.h"

namespace marovelle {

// Lies over the machine and leaves the draw buttons live.
class RatesPanel : public Dialog {
public:
    explicit RatesPanel(Place place);
};

class PrizeMachine : public ScreenClip {
public:
    explicit PrizeMachine(Place place);

protected:
    void enter() override;

private:
    Button& addDrawButton(std::string name, DrawKind kind);

    // During a reveal the two draw buttons wait, smaller, in front of it at the foot of the stage.
    void placeButtons();
    void startvexlo(DrawKind kind);

    Clip& hall_ = add("");
    Clip& vexloscreen = add("vexloscreen");
    Button& vexlobt = addDrawButton("vexlobt", DrawKind::single);
    Button& tenvexlobt = addDrawButton("tenvexlobt", DrawKind::ten);
    Clip& sideButtons_ = vexloscreen.add("");
    Panel<RatesPanel>& showrates = add<Panel<RatesPanel>>("showrates");
    MenuBars& bars_ = add<MenuBars>("", Tab::prizeMachine);
    Panel<Collection>& collectiongo = add<Panel<Collection>>("collectiongo");
    Reveal& vexlogo = add<Reveal>("vexlogo");
    Notice& notenough = add<Notice>("notenough", "gem", "Not enough gems. Win some in Games!");
};

}  // namespace marovelle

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
    void addDrawButton(std::string name, const Rect& box, DrawKind kind);
    void startvexlo(DrawKind kind);

    Clip& vexloscreen = add("vexloscreen");
    Panel<RatesPanel>& showrates = add<Panel<RatesPanel>>("showrates");
    MenuBars& bars_ = add<MenuBars>("", Tab::prizeMachine);
    Panel<Collection>& collectiongo = add<Panel<Collection>>("collectiongo");
    Reveal& vexlogo = add<Reveal>("vexlogo");
    Notice& notenough = add<Notice>("notenough", "gem", "Not enough gems. Win some in Games!");
};

}  // namespace marovelle

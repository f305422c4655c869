#pragma once
// The four options, which act at once and are stored by the next `savex`, and the ways to the tutorial, the
// credits, the account upload, the title and a new game.

#include "shell/menu_bars.h"
#include "widgets/button.h"
#include "widgets/plate.h"
#include "widgets/screen.h"
#include "widgets/toggle.h"

namespace marovelle {

class OptionsScreen : public ScreenClip {
public:
    explicit OptionsScreen(Place place);

protected:
    void enter() override;

private:
    // A switch's picture and the word beside it.
    struct Switch {
        Toggle* toggle = nullptr;
        TextField* word = nullptr;

        void show(bool on, const std::string& text) const;
    };

    void addOption(int row, const std::string& name, const std::string& icon, const std::string& caption,
                   Click click, Handler onPress);
    Switch addSwitch(int row, const std::string& wordName);
    void addActions();

    void switchMusic();
    void switchEffects();
    void switchQuality();
    void switchFont();
    void resetGame();

    Switch music_;
    Switch effects_;
    Switch quality_;
    Plate* fontoption = nullptr;
};

}  // namespace marovelle

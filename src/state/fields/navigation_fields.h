#pragma once
// What screens hand to each other, the music requests, and the timers and prompts of the shell. A writer
// sets a field and the reader finds it the next time it runs. Timers count ticks.

#include "state/field.h"
#include "state/screen.h"

namespace marovelle {

// Where the home screen sends the player on to.
enum class Route { stayHome = 1, prizeMachine = 2, games = 3, editStudioCharacter = 5, bonusGame = 6 };

enum class AfterTerms { nothing = 1, startGame, restoreAccount };
enum class MusicRequest { keep = 1, restart, keepSkitTrack };
enum class Rating { notShown = 1, shown, chosen, rewarded, later };
enum class RewardVideo { idle = 1, loading, ready };

struct NavigationFields : virtual FieldRegistry {
    Field mapx{this, "mapx", Screen::boot};
    Field backx{this, "backx", Route::stayHome};
    Field godo{this, "godo", Flag::off};              // on: the opening has ended
    Field checkterms{this, "checkterms", Flag::off};  // on: accepted in this run
    Field exitmap{this, "exitmap", Flag::off};        // on: leave the title for home
    Field openchoice{this, "openchoice", AfterTerms::nothing};
    Field newgametimer{this, "newgametimer", 22};

    Field musicchoice{this, "musicchoice", 1};
    Field musicplay{this, "musicplay", MusicRequest::keep};

    Field stamtimer{this, "stamtimer", 720};
    Field rater{this, "rater", Rating::notShown};
    Field cheatson{this, "cheatson"};  // 2: the developer panel is hidden

    Field app{this, "app", Flag::off};  // on: adverts are available
    Field adreward{this, "adreward", RewardVideo::idle};
    Field vidadtimer{this, "vidadtimer", 0};
    Field adloadtimer{this, "adloadtimer", 0};
};

}  // namespace marovelle

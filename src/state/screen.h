#pragma once
// The ids that `mapx` holds: which screen's entry ran last.

namespace marovelle {

enum class Screen {
    boot = 1,
    loading = 2,
    title = 3,
    home = 5,
    games = 6,
    gameIntro = 7,
    options = 10,
    studio = 22,
    skitMaker = 23,
    skitPlayer = 24,
    prizeMachine = 26,
    razo = 30,
    minigame1 = 31,
    minigame2 = 32,
    minigame3 = 33,
    minigame4 = 35,
    minigame5 = 36,
    minigame6 = 36,  // shared with the fifth
    minigame7 = 37,
    minigame8 = 38,
    retryMinigame = 99,
};

}  // namespace marovelle

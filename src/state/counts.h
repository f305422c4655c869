#pragma once
// How many there are of the things that fields are numbered by. Numbers start at 1.

namespace marovelle {

constexpr int slotCount = 20;
constexpr int swapSlot = slotCount + 1;  // holds a character while two are swapped; never saved
constexpr int positionCount = 8;         // in the studio, where position n shows slot n
constexpr int propCount = 10;
constexpr int savedSceneCount = 9;
constexpr int skitPartCount = 100;
constexpr int skitSideCount = 2;
constexpr int npcCount = 150;
constexpr int npcPlaceCount = 2;
constexpr int quizQuestionCount = 10;
constexpr int prizeCount = 140;
constexpr int counterCount = 50;
constexpr int minigameCount = 8;
constexpr int highscoreCount = 16;

}  // namespace marovelle

#pragma once
// Each place in the game that dresses a figure, and the little that sets it apart: which outlines it
// remembers, which stances hold a weapon, what becomes of the shadow. Only `updatechar` also sets the stance
// and hides `chatx` and `emote`; the other callers stage their figures themselves.

#include <array>
#include <utility>

#include "figure/figure.h"

namespace marovelle {

class GameRoot;

// Draws the selected slot on the figure in the root's holder `char`, and puts its profile into words. At home
// it also shows the slot's background and the close-ups, which must be drawn only once each.
void updatechar(GameRoot& root);

// The word for a job, a trait or a relationship. Nothing for a number that has none.
std::optional<std::string> profileLabel(Stage& stage, Attribute attribute, const Value& number);

void dressInTown(Figure& figure, const Character& look);

// For the player and the townsperson alike.
void dressInChat(Figure& figure, const Character& look);

void dressInStudio(Figure& figure, int slot);

// The face that one part of a skit gives its speaker. The first four leave the character's own at 0.
struct SkitFace {
    int eyes = 0;
    int eyebrows = 0;
    int mouth = 0;
    int blush = 0;
    int wink = 0;
    int cam = 1;
    int high = 1;
};

// The features of a skit face that stand for the character's own where they are 0, and what each stands for.
constexpr std::array<std::pair<int SkitFace::*, Attribute>, 4> skitFaceFeatures{
    {{&SkitFace::eyes, Attribute::eyes},
     {&SkitFace::eyebrows, Attribute::eyebrows},
     {&SkitFace::mouth, Attribute::mouth},
     {&SkitFace::blush, Attribute::blush}}};

void dressInSkit(Figure& figure, int slot, const SkitFace& face);

void dressImported(Figure& figure, const Character& look);

}  // namespace marovelle

#pragma once
// Turns the home screen's view state into what shows: the bars, the editor's page, and the figure's place and
// size. A control that changes the view sets the root's fields and calls `customupdate`.

namespace marovelle {

class GameRoot;

constexpr int zoomSteps = 5;

// Does nothing on other screens.
void customupdate(GameRoot& root);

// Beside an open page, shrinks the whole figure further, if it must, so that what it wears stays clear of the
// page and the stage's edge. The figure keeps the size that its height gives it, and the holder its zoom; the
// fit scales the clip between them, which dressing leaves alone. The pages call it whenever the character
// changes.
void fitBesidePage(GameRoot& root);

}  // namespace marovelle

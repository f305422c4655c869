#pragma once
// The list of the eight games, each with its best score. A rosette marks the bonus game.

#include "widgets/screen.h"

namespace marovelle {

class GamesScreen : public ScreenClip {
public:
    explicit GamesScreen(Place place);

protected:
    void enter() override;

private:
    void addTile(Clip& allgames, int game);
};

}  // namespace marovelle

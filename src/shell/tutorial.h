#pragma once
// Eight picture pages that teach the game. Frames 2 to 30 are its entrance and page n is frame 30 + n.
// Finishing it for the first time, by either button, pays 200 gems.

#include "state/game_root.h"

namespace marovelle {

class Tutorial : public GameClip {
public:
    explicit Tutorial(Place place);

    void playEntrance() { playFrom(2); }
    void showPage(int page);

protected:
    void arrange() override;

private:
    class Entrance;
    class Book;

    void finish();

    Ref<Entrance> entrance_;
    Ref<Book> book_;
};

}  // namespace marovelle

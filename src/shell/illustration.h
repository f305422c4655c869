#pragma once
// A picture for one page of the tutorial, put together from the game's own artwork, characters and buttons as
// a table such as assets/shell/tutorial-pictures.tsv says. Nothing in it can be pressed.

#include "stage/clip.h"
#include "stage/table.h"

namespace marovelle {

class Illustration : public Clip {
public:
    Illustration(Place place, const Rect& box, const std::string& table = "shell/tutorial-pictures.tsv");

    void showPage(int page);

private:
    void addThing(const Table::Row& thing);

    Table things_;
};

}  // namespace marovelle

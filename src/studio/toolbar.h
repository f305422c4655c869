#pragma once
// The studio's bottom bar: a button for each of the eight characters, and beside them either the controls of
// the selected one or, with nobody selected, the buttons that act on all.

#include "studio/poser.h"
#include "widgets/selection_mark.h"

namespace marovelle {

class Toolbar : public GameClip {
public:
    Toolbar(Place place, Studio& studio);

    // Who is in the scene, and who is selected.
    void refresh();

    Poser& poser() const { return *poser_; }

private:
    void addCharacter(int pos);
    void addButtonsForAll();

    Studio& studio_;
    std::vector<Clip*> lockx;
    SelectionMark* selectedx = nullptr;
    Clip* forAll_ = nullptr;
    Poser* poser_ = nullptr;
};

}  // namespace marovelle

#pragma once
// The location clip `box`: the backdrop, name and portal signs of the location whose number is its frame.
// Showing a location also writes its record into the root, where the rest of the town reads it.

#include "razo/town.h"
#include "stage/family.h"
#include "stage/shape.h"
#include "stage/text_field.h"
#include "state/game_root.h"
#include "widgets/backdrop.h"

namespace marovelle {

class LocationView : public GameClip {
public:
    explicit LocationView(Place place);

    // A gate is open or shut by the player's level at this moment.
    void apply(const Location& location);

    void showPortal(int number, bool shown) { signs_[number].setVisible(shown); }

    // Clears the scene for a chat, or restores it.
    void setBare(bool bare);

private:
    void showMarker(const Location& location);
    void showName(const std::string& name);

    Backdrop& backdrop_;
    Clip& markers_;
    Clip& signposts_;
    Family<Clip> signs_;
    Clip& namex;
    Shape& plaque_;
    Picture& pin_;
    TextField& name_;
};

}  // namespace marovelle

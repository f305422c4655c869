#pragma once
// The content of `travelopen`: a picture map with a button on each of its eleven places. Travel is free, and
// the button of the place where the player stands only clicks.

#include "widgets/dialog.h"

namespace marovelle {

// Starts the change to a location, to arrive at that spawn point.
using Travel = std::function<void(int location, int spawnPoint)>;

class TravelMap : public Dialog {
public:
    TravelMap(Place place, Travel travel);

private:
    void updatemap(int mapgo);

    Travel travel_;
};

}  // namespace marovelle

#pragma once
// Game 5. Wisp the dragon climbs while a finger is held and sinks when it is not, gathering moons and keeping
// clear of thunderclouds.

#include "minigames/feedback.h"
#include "minigames/mascots.h"
#include "minigames/run_screen.h"
#include "minigames/sprite.h"
#include "stage/family.h"

namespace marovelle {

class FlyerGame : public RunScreen {
public:
    explicit FlyerGame(Place place);

protected:
    void setUp() override;
    void tick() override;

private:
    class Dragon;

    // What `moongo` holds.
    enum class Slot { parked = 1, moon, thundercloud };

    void drift();
    void fly();
    void launch();
    void moveObject(int number);

    Clip& castles_;
    Clip& clouds_;
    Family<Sprite> moon;
    Dragon& flyer;
    Burst& sparkle_;
    Zone& floorx;
    Zone& ceiling;
};

}  // namespace marovelle

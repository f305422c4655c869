#pragma once
// The skit's music. The skit maker numbers the game's tracks in an order of its own, given with their names
// and covers in assets/skit/tracks.tsv: `stage.once<SkitTracks>()`.

#include "stage/device.h"
#include "stage/table.h"

namespace marovelle {

class GameRoot;

struct SkitTracks {
    static constexpr int count = 16;

    explicit SkitTracks(const Device& device);

    Table skittracks;
};

// From its beginning, if the music is on. A number that is no track's leaves silence.
void playSkitTrack(GameRoot& root);

}  // namespace marovelle

/*
 * Turns the skit's own music number into the game's track by way of the table, and asks for track
 * 0 where no row matches.
 */
#include "skit/tracks.h"

#include "stage/stage.h"
#include "state/game_root.h"
#include "widgets/sounds.h"

namespace marovelle {

SkitTracks::SkitTracks(const Device& device)
    : skittracks(Table::load("skit/tracks.tsv", device.assets, device.messages)) {}

void playSkitTrack(GameRoot& root) {
    const Table::Row* row = root.stage().once<SkitTracks>().skittracks.find(root.skitmusicm.integer());
    playTrack(root, row != nullptr ? row->integer("track") : 0);
}

}  // namespace marovelle

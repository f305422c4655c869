#pragma once

namespace marovelle {

class GameRoot;

// Starts `adloopx`, which runs on every screen from then on: cooldowns, stamina, play time and free gems.
void startGlobalTick(GameRoot& root);

}  // namespace marovelle

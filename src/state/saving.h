#pragma once
// Saving and loading. Nothing is saved unless one of the four saves is called; each writes its whole group
// of fields and flushes. They return false if the device refused, which it has then told the player; the
// next save tries again.

namespace marovelle {

class GameRoot;

bool savex(GameRoot& root);      // account, progress, settings and the studio's live scene
bool savescene(GameRoot& root);  // the nine saved scenes
bool savechar(GameRoot& root);   // the twenty character slots
bool savex2(GameRoot& root);     // the skit

// The work of the load screen: a new game with a new account, then the saved game over it if there is one.
// Stored values are taken unchecked, and a key that is missing leaves its default. The skit stays blank.
void loaddata(GameRoot& root);

// On the way into the skit maker: reads the saved skit if there is one, else keeps the one in memory.
void loadSkit(GameRoot& root);

// Makes the next `loaddata` start a new game, in this run or a later one.
void forgetSavedGame(GameRoot& root);

}  // namespace marovelle

#pragma once
// What the studio's tools do to the live scene and to the saved ones. Nothing here draws or stores.

#include "state/game_root.h"

namespace marovelle {

constexpr int rotationSteps = 24;

// What a position's `scenehidechat` hides.
enum class Hidden { nothing = 1, name, bubble, both };

bool hidesName(const Value& mode);
bool hidesBubble(const Value& mode);
int degreesOf(const Value& rotation);

bool hasSelection(const GameRoot& root);

// Moves the selected character or prop, whichever is being placed.
void placeAtTap(GameRoot& root, Point tap);

// Every character back to its first place and size.
void resetPlaces(GameRoot& root);

// --- Props

// Prizes are props too, once they have been won.
bool propUnlocked(const GameRoot& root, int picture);

// The place that shows this picture, or with 0 the first free one; 0 if there is none.
int placeOfProp(const GameRoot& root, int picture);

// Selects the prop, putting it into the scene if need be. False if the scene has no room for it.
bool chooseProp(GameRoot& root, int picture);

// A cleared place keeps its position for the next prop.
void clearProp(GameRoot& root, Index place);
void dropPropSelection(GameRoot& root);
void countProps(GameRoot& root);

// --- Saved scenes, which also keep the stances of all eight characters

void copyToSavedScene(GameRoot& root, int scene);
void copyFromSavedScene(GameRoot& root, int scene);

struct SavedSceneCounts {
    int characters = 0;
    int props = 0;
};
SavedSceneCounts countSavedScene(const GameRoot& root, int scene);

// Whether saving there would put something aside: characters, props or a background of its own. A scene that
// was never saved has none of them.
bool holdsScene(const GameRoot& root, int scene);

}  // namespace marovelle

#pragma once
// The root of the stage, which holds the whole state of the game. Screens, panels and loops keep nothing
// but their own view state: they read and write these fields, declared by owner in `fields/`.

#include "stage/clip.h"
#include "stage/device.h"
#include "stage/random.h"
#include "state/fields/character_fields.h"
#include "state/fields/dressup_fields.h"
#include "state/fields/minigame_fields.h"
#include "state/fields/navigation_fields.h"
#include "state/fields/preset_fields.h"
#include "state/fields/prize_fields.h"
#include "state/fields/progress_fields.h"
#include "state/fields/razo_fields.h"
#include "state/fields/scene_fields.h"
#include "state/fields/skit_fields.h"
#include "state/fields/studio_fields.h"
#include "state/fields/transfer_fields.h"

namespace marovelle {

// `Clip` stands last so that the children are destroyed before the fields that they refer to.
class GameRoot : public CharacterFields,
                 public DressupFields,
                 public MinigameFields,
                 public NavigationFields,
                 public PresetFields,
                 public PrizeFields,
                 public ProgressFields,
                 public RazoFields,
                 public SceneFields,
                 public SkitFields,
                 public StudioFields,
                 public TransferFields,
                 public Clip {
public:
    // Every field starts at its declared default.
    explicit GameRoot(Place place);
    ~GameRoot() override;

    // The root of the stage that a clip is on, which must be a `GameRoot`.
    static GameRoot& of(const Clip& clip);

    const Device& device;
    Random& random;
};

// The base of every screen and panel: a clip with the state of the game at hand.
class GameClip : public Clip {
public:
    explicit GameClip(Place place);

    GameRoot& root;
};

}  // namespace marovelle

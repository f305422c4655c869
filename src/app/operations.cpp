// The operations that scripts can call by name.

#include <functional>
#include <map>

#include "app/game.h"
#include "dressup/home_layout.h"
#include "dressup/item_chooser.h"
#include "dressup/slot_bar.h"
#include "dressup/stepping.h"
#include "figure/dressing.h"
#include "minigames/score_bar.h"
#include "presets/presets.h"
#include "razo/dialogue.h"
#include "razo/town_screen.h"
#include "shell/top_bar.h"
#include "stage/stage.h"
#include "state/levels.h"
#include "state/repairs.h"
#include "state/saving.h"
#include "studio/studio_screen.h"
#include "widgets/moderation.h"
#include "widgets/sounds.h"

namespace marovelle {

// Looks the name up in a fixed table and runs what it finds on the given root. An unknown name
// changes nothing and gives false, while true says only that the operation was found, not what
// came of it.
bool callOperation(GameRoot& root, std::string_view name) {
    // Built on the first call and kept. The keys are views of string literals, which last as long
    // as the program. Names must match exactly, capitals included.
    static const std::map<std::string_view, std::function<void(GameRoot&)>> operations{
        // clang-format off
        {"badwordadd", badwordadd},
        {"customupdate", customupdate},
        {"custupdate", custupdate},
        {"exitlife", exitlife},
        {"fixcolor", fixcolor},
        {"leftbarupdate", leftbarupdate},
        {"opencustomgo", opencustomgo},
        {"presetgo", presetgo},
        {"savechar", savechar},
        {"savescene", savescene},
        {"savex", savex},
        {"savex2", savex2},
        {"updatechar", updatechar},
        {"updateggamebar", updateggamebar},
        {"updatelevel", updatelevel},
        {"updatemusic", updatemusic},
        {"updatescene", updatescene},
        {"updatequestions", updatequestions},
        {"updatetop", updatetop},
        // clang-format on
    };
    const auto found = operations.find(name);
    if (found != operations.end()) {
        // Run through the stage, as launchGame() does its building. The function refers to found,
        // a local, so it must be called before run() returns.
        root.stage().run([&] { found->second(root); });
    }
    return found != operations.end();
}

}  // namespace marovelle

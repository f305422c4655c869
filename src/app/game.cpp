#include "app/game.h"

#include <map>

#include "stage/stage.h"
#include "state/game_root.h"
#include "state/levels.h"
#include "state/saving.h"

namespace marovelle {

GameRoot& launchGame(Stage& stage) {
    auto& root = stage.makeRoot<GameRoot>();
    loaddata(root);
    return root;
}

bool callOperation(GameRoot& root, std::string_view name) {
    static const std::map<std::string_view, std::function<void(GameRoot&)>> operations{
        {"savex", savex},         {"savex2", savex2},           {"savechar", savechar},
        {"savescene", savescene}, {"updatelevel", updatelevel},
    };
    const auto found = operations.find(name);
    if (found != operations.end()) {
        found->second(root);
    }
    return found != operations.end();
}

}  // namespace marovelle

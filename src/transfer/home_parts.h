#pragma once
// The export and import dialogs lie over the home screen, and put some of it away while they are open.

#include "state/game_root.h"

namespace marovelle {

inline void showAtHome(const GameRoot& root, std::initializer_list<std::string_view> names, bool visible) {
    for (const std::string_view name : names) {
        if (Clip* clip = root.find(name)) {
            clip->setVisible(visible);
        }
    }
}

}  // namespace marovelle

#pragma once
// A large dialog of the studio. It covers everything but the top bar, whose buttons go straight from one
// sheet to another.

#include "widgets/dialog.h"

namespace marovelle {

constexpr Rect sheetBox{10, 55, 830, 438};

// `Content` is a dialog that lies in `sheetBox` with a live surround.
template <class Content>
class Sheet : public Content {
public:
    template <class... Args>
    explicit Sheet(Place place, Args&&... args) : Content(std::move(place), std::forward<Args>(args)...) {
        auto& veil = this->template add<Blocker>("");
        veil.setBox({0, theme::topBarHeight, stageRect.width, stageRect.height - theme::topBarHeight});
        veil.setDepth(0);
    }
};

inline DialogLook sheetLook(std::string title, std::string icon, std::string closeButton = "closebt") {
    return {.box = sheetBox,
            .title = std::move(title),
            .icon = std::move(icon),
            .closeButton = std::move(closeButton),
            .surround = Surround::live};
}

}  // namespace marovelle

/*
 * Offers a button for "none" and for each emote, then marks the one in use. A pick stores the
 * value, closes the panel and only then runs `changed`, the reverse of the colour list's order.
 */
#include "widgets/emote_picker.h"

#include "figure/emote.h"
#include "stage/animation.h"
#include "widgets/selection_mark.h"

namespace marovelle {

EmotePicker::EmotePicker(Place place, const std::function<Value&()>& emote, const Action& changed)
    : Dialog(std::move(place),
             {.box = centred(560, 244), .title = "Emotes", .icon = "face", .closeClick = Click::normal}) {
    const Grid grid{body().inset(2), 6, 2, 10};
    // Both ends are included, and `noEmote` itself takes cell 1.
    for (int value = noEmote; value <= noEmote + emoteCount; ++value) {
        const int cell = value - noEmote + 1;
        const ButtonLook look{.caption = value == noEmote ? "None" : "", .colour = theme::mist};
        auto& button = add<Button>("emotebt" + std::to_string(cell), grid.cell(cell), look, [=, this] {
            emote() = value;
            close();
            changed();
        });
        button.face().add<Emote>("", Point{}, 1.1).stopAt(value);
    }
    auto& selectedx = add<Animation>("selectedx", noEmote + emoteCount);
    auto& mark = selectedx.add<SelectionMark>("", grid);
    // The frame of `selectedx` is the emote's value, while the mark counts cells from 1, hence the
    // shift.
    selectedx.animate([&mark](int value) { mark.mark(value - noEmote + 1); });
    selectedx.stopAt(emote().integer());
}

}  // namespace marovelle

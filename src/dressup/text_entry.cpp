/*
 * Takes one line of typed text and hands it, masked, to the store callback. Entering the dialog or
 * pressing the field starts from empty text, while resumeTyping only restores the focus. Text
 * reaches store through the save button alone, so closing in another way drops it.
 */
#include "dressup/text_entry.h"

#include "stage/stage.h"
#include "state/saving.h"
#include "widgets/moderation.h"

namespace marovelle {

TextEntry::TextEntry(Place place, const EntryLook& look, std::function<void(const std::string&)> store)
    : Dialog(std::move(place), {.box = look.box,
                                .title = look.title,
                                .icon = "pencil",
                                .closeButton = "cancelbt",
                                .surround = Surround::live}) {
    add<Shape>("", theme::well(look.veiled, theme::plum.faded(0.6), 18)).setDepth(0);

    constexpr double saveWidth = 96;
    // The field and the button share one row: the field gives up 96 for the button and 8 for the
    // gap.
    const Rect room = body();
    const Rect line{room.x, room.y, room.width - saveWidth - 8, room.height};
    Clip& namebt = add("namebt");
    auto& plate =
        namebt.add<Plate>(look.field, look.field, line.inset(8, 4), theme::paragraph(20, Align::start));
    plate.showText("");
    input_ = &asInput(plate.field, {.maxLength = look.maxLength});
    namebt.onPress([this] {
        playClick(root);
        startAfresh();
    });

    add<Button>("savebt", Rect{room.right() - saveWidth, room.y, saveWidth, room.height},
                ButtonLook{.icon = "check", .caption = "Save", .colour = theme::mint},
                [this, store = std::move(store)] {
                    // The text is read and masked at the press, and only the masked form is passed
                    // on. store runs before savex, so that the save comes after the new text is in
                    // place.
                    const std::string masked = maskBadWords(root, input_->text());
                    store(masked);
                    strikeIfMasked(root, masked);
                    savex(root);
                    close();
                });
}

void TextEntry::startAfresh() {
    input_->setText("");
    resumeTyping();
}

void TextEntry::resumeTyping() {
    stage().setFocus(input_);
}

}  // namespace marovelle

/*
 * Lays out either a question with two buttons or, when `no` is empty, a notice with one centred
 * button and no close button.
 */
#include "widgets/confirm_dialog.h"

#include "widgets/layout.h"

namespace marovelle {

ConfirmDialog::ConfirmDialog(Place place, const Question& question, Action onYes)
    : Dialog(std::move(place), {.box = centred(440, 240),
                                .title = question.title,
                                .icon = question.icon,
                                .closeButton = question.no.empty() ? "" : "closebt"}) {
    constexpr double buttonHeight = 46;
    const Rect area = body();
    add<TextField>("", Rect{area.x + 12, area.y, area.width - 24, area.height - buttonHeight - 12},
                   theme::paragraph(18), question.text);

    const Grid buttons{
        {area.x + 20, area.bottom() - buttonHeight - 2, area.width - 40, buttonHeight}, 2, 1, 16};
    // A lone button keeps the width of one cell of the two: 180 in a row of 376 with a gap of 16.
    Rect yesBox = Rect::around(buttons.area.centre(), buttons.cell(1).size());
    if (!question.no.empty()) {
        yesBox = buttons.cell(2);
        add<Button>(question.noButton, buttons.cell(1),
                    ButtonLook{"close", question.no, theme::lilac, question.noClick}, [this] { close(); });
    }
    add<Button>(question.yesButton, yesBox, ButtonLook{"check", question.yes, theme::mint},
                [this, act = std::move(onYes)] {
                    // Closes first, so that an action that opens this same panel again is not
                    // undone. A notice may have no action at all.
                    close();
                    if (act) {
                        act();
                    }
                });
}

}  // namespace marovelle

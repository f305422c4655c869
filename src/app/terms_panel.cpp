/*
 * Lists the terms from a table, one row each, and waits for the player's answer. Both answer
 * buttons go through answer(), which stores the choice and makes the prompt, the marks and the
 * Continue button match it. Continue reads that stored choice: on agreement it sets
 * root.checkterms, closes the panel and runs the callback the owner passed in.
 */
#include "app/terms_panel.h"

#include "stage/table.h"
#include "widgets/layout.h"

namespace marovelle {
namespace {

constexpr Grid buttons{{135, 408, 580, 46}, 3, 1, 12};

}  // namespace

TermsPanel::TermsPanel(Place place, Action onAccepted)
    : Dialog(std::move(place),
             {.box = centred(620, 440), .title = "Before you play", .icon = "book", .closeButton = ""}),
      declinebt(add<Button>("declinebt", buttons.cell(1), ButtonLook{"close", "Decline"},
                            [this] { answer(Answer::declined); })),
      agreebt(add<Button>("agreebt", buttons.cell(2), ButtonLook{"check", "I agree"},
                          [this] { answer(Answer::agreed); })),
      continuebt(add<Button>("continuebt", buttons.cell(3),
                             ButtonLook{"play", "Continue", theme::mint, Click::none},
                             [this, accepted = std::move(onAccepted)] {
                                 // The handler tests the answer itself, because answer() just
                                 // fades the button's face and leaves this handler in place.
                                 if (agree == Answer::agreed) {
                                     playClick(root);
                                     root.checkterms = Flag::on;
                                     close();
                                     accepted();
                                 }
                             })),
      agreex(add<TextField>("agreex", Rect{135, 372, 580, 30}, theme::label())) {
    const Table terms = Table::load("shell/terms.tsv", root.device.assets, root.device.messages);
    // The floor of 1 keeps an empty table from asking for a grid with no rows.
    const Grid rows{{135, 88, 580, 280}, 1, std::max(1, static_cast<int>(terms.rows().size()))};
    int number = 0;
    for (const Table::Row& term : terms.rows()) {
        const Rect row = rows.cell(++number);
        add<Shape>("", theme::well(row));
        add<Picture>("", "icon/" + term.text("icon"), Point{row.x + 30, row.centre().y}, 1.15);
        // An inset of 35 and a shift of 25 leave 60 free on the left, where the icon sits, and 10
        // on the right.
        add<TextField>("", row.inset(35, 2).moved(25, 0), theme::paragraph(15, Align::start),
                       term.text("text"));
    }
    answer(Answer::none);
}

void TermsPanel::answer(Answer given) {
    agree = given;
    // The enum's numbers are frame numbers, so declined stops the field at frame 2. Reordering
    // Answer would show the wrong frame.
    agreex.stopAt(static_cast<int>(given));
    agreex.setText(given == Answer::agreed     ? "Thank you! Now tap Continue."
                   : given == Answer::declined ? "You need to agree before you can play."
                                               : "Do you agree? Ask a grown-up if you are not sure.");
    agreex.setColour(given == Answer::declined ? theme::alarm : theme::ink);
    declinebt.setSelected(given == Answer::declined);
    agreebt.setSelected(given == Answer::agreed);
    continuebt.face().setAlpha(given == Answer::agreed ? 1 : 0.4);
}

}  // namespace marovelle

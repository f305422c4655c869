/*
 * Lays the profile out from top to bottom: a ribbon for name, element and rarity, three word
 * boxes, then the answers. It fills in the places for a ProfileSummary and adds it once they are
 * complete. Closing hands control back to the editor by way of the root's `custompage`.
 */
#include "dressup/profile_card.h"

#include "dressup/editor.h"
#include "dressup/home_layout.h"
#include "dressup/profile_summary.h"

namespace marovelle {

ProfileCard::ProfileCard(Place place)
    : Dialog(std::move(place), {.box = {330, 8, 512, 484},
                                .title = "All about me",
                                .icon = "profile",
                                .surround = Surround::live}) {
    const Rect room = body();
    const Rect ribbon{room.x + 28, room.y + 4, room.width - 56, 48};
    add<Shape>("", theme::card(ribbon, theme::sun.mixed(theme::white, 0.55)));

    SummaryPlaces places{.name = ribbon.inset(32, 2),
                         .element = {ribbon.x, ribbon.centre().y},
                         .rarity = {ribbon.right(), ribbon.centre().y},
                         .words = {}};
    const Grid words{{room.x, room.y + 64, room.width, 62}, 3};
    for (int number = 1; Rect & word : places.words) {
        const Rect box = words.cell(number++);
        add<Shape>("", theme::well(box, theme::pink.mixed(theme::white, 0.8)));
        word = box.inset(4);
    }
    add<ProfileSummary>("", places);

    // The words end at 126, so answers that start at 134 leave a gap of 8.
    const Grid answers{{room.x, room.y + 134, room.width, room.height - 134}, 1, answerCount, 4};
    for (int number = 1; number <= answerCount; ++number) {
        add<Shape>("", theme::well(answers.cell(number)));
        addAnswer(*this, number, answers.cell(number));
    }
}

void ProfileCard::dismiss() {
    root.zoomin = 1;
    // viewCard() had set this to closed; it is put back before customupdate() so that the profile
    // page returns.
    root.custompage = CustomPage::profile;
    customupdate(root);
    close();
}

}  // namespace marovelle

/*
 * Counts taps on an unmarked area and shows two pagers that change the edited character's head and
 * chin. The count is kept in the root, not here, so a panel made anew takes up where the last one
 * stopped. The arrows are placed on the open frame, and `showByCount` picks the frame after each
 * tap.
 */
#include "dressup/head_panel.h"

#include "dressup/editor.h"
#include "figure/dressing.h"
#include "widgets/pager.h"
#include "widgets/panel.h"

namespace marovelle {
namespace {

constexpr int openingCount = 5;
constexpr int headShapes = 7;
constexpr int chins = 5;
constexpr Rect card{66, 418, 276, 74};  // under the figure's feet

class ShapeArrows : public GameClip {
public:
    explicit ShapeArrows(Place place) : GameClip(std::move(place)) {
        add<Shape>("", theme::card(card));
        const Grid halves{card.inset(8, 4), 2, 1, 10};
        addArrows(halves.cell(1), "Head", Attribute::head, headShapes);
        addArrows(halves.cell(2), "Chin", Attribute::chin, chins);
    }

private:
    void addArrows(const Rect& box, const std::string& caption, Attribute attribute, int last) {
        const std::string stem(attributeInfo(attribute).name);
        // Copies what it needs, because the pager keeps it after this method has returned.
        const auto show = [this, stem, attribute] {
            find<TextField>(stem + "x")->setText(edited(root)[attribute].text());
        };
        add<TextField>("", Rect{box.x, box.y, box.width, 22}, theme::label(15), caption);
        add<Pager>(
            "", Rect{box.x, box.y + 23, box.width, 38},
            [this, show, attribute, last](int step) {
                // Wraps round: from head 7 a step of 1 gives 1.
                stepRound(edited(root)[attribute], step, 1, last);
                show();
                updatechar(root);
            },
            PagerNames{stem + "leftbt", stem + "rightbt", stem + "x"});
        // The field that this fills is made by the pager, so the call must come after it.
        show();
    }
};

}  // namespace

HeadPanel::HeadPanel(Place where, const Rect& trigger) : GameClip(std::move(where)) {
    place<ShapeArrows>(openFrame, openFrame, "");
    add<TapArea>("secretbt", trigger).onPress([this] {
        playClick(root);
        stepRound(root.mememode, 1, 1, openingCount);
        showByCount();
    });
    showByCount();
}

void HeadPanel::showByCount() {
    stopAt(root.mememode == openingCount ? openFrame : closedFrame);
}

}  // namespace marovelle

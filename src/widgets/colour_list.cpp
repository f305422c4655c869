/*
 * Shows one of the two sets of 32 swatches, settled when the list is built, under tap areas that
 * store a number, tell the owner and close.
 */
#include "widgets/colour_list.h"

#include "stage/stage.h"
#include "widgets/bubble_colours.h"
#include "widgets/selection_mark.h"

namespace marovelle {

ColourList::ColourList(Place place, const ColourListChoice& choice)
    : Dialog(std::move(place),
             {.box = centred(520, 296),
              .title = choice.part() == BubblePart::bubble ? "Bubble colour" : "Text colour",
              .icon = "palette"}) {
    const Grid grid{body().inset(3), 8, 4, 10};
    // Text colours follow the bubble colours in the strip: text colour 3 shows swatch 35, but 3 is
    // what gets stored.
    const int swatchesBefore = choice.part() == BubblePart::bubble ? 0 : bubbleColourCount;
    Clip& colors = add("colors");
    colors.stopAt(static_cast<int>(choice.part()));
    for (int number = 1; number <= bubbleColourCount; ++number) {
        const Colour colour = stage().once<BubbleColours>().swatch(swatchesBefore + number);
        colors.add<Shape>("", theme::card(grid.cell(number), colour, 11));
        // Captures a copy of `choice`, as the constructor's reference need not outlive the call.
        add<TapArea>("colorbt" + std::to_string(number), grid.cell(number)).onPress([=, this] {
            playClick(root);
            choice.colour() = number;
            choice.changed();
            close();
        });
    }
    add<SelectionMark>("selectedx", grid).mark(choice.colour().integer());
}

}  // namespace marovelle

/*
 * Draws small scenes from a table, one page at a time. Showing a page clears the clip and then
 * adds a picture, figure, button or card for each row with that page number, in table order.
 */
#include "shell/illustration.h"

#include "figure/figure.h"
#include "presets/presets.h"
#include "stage/stage.h"
#include "stage/text.h"
#include "widgets/button.h"

namespace marovelle {

Illustration::Illustration(Place place, const Rect& box, const std::string& table)
    : Clip(std::move(place)), things_(Table::load(table, stage().device.assets, stage().device.messages)) {
    moveTo(box.topLeft());
    // The mask starts at 0, 0 because the clip itself has been moved to the box's corner.
    setMask(RoundRect{{0, 0, box.width, box.height}, 14});
    letPointerThrough();
}

void Illustration::showPage(int page) {
    removeChildren();
    for (const Table::Row& thing : things_.rows()) {
        if (thing.integer("page") == page) {
            addThing(thing);
        }
    }
}

void Illustration::addThing(const Table::Row& thing) {
    const std::string& kind = thing.text("kind");
    const Point at{thing.number("x"), thing.number("y")};
    const double size = thing.number("size", 1);
    // A row without a height gets a square box, as the size stands in for it.
    const Rect box = Rect::around(at, {size, thing.number("height", size)});
    // Colours are written in hexadecimal; text that does not parse gives lilac.
    const auto colour =
        static_cast<std::uint32_t>(parseInt(thing.text("colour"), 16).value_or(theme::lilac.rgb));

    if (kind == "art") {
        add<Picture>("", thing.text("what"), at, size);
    } else if (kind == "figure") {
        Clip& holder = add("");
        holder.moveTo(at);
        // A negative size mirrors the figure without turning it upside down: -0.5 scales by -0.5
        // across and 0.5 down.
        holder.setScale(size, std::abs(size));
        auto& figure = holder.add<Figure>("");
        figure.takeStance(thing.integer("detail", 1));
        figure.dress(presetLook(stage(), thing.integer("what")));
    } else if (kind == "button") {
        add<Button>("", box, ButtonLook{thing.text("what"), thing.text("detail"), colour, Click::none});
    } else if (kind == "card") {
        add<Shape>("", theme::card(box, colour));
        add<TextField>("", box.inset(6, 2), theme::paragraph(), thing.text("detail"));
    }
}

}  // namespace marovelle

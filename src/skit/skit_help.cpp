/*
 * Lays out the help page as a strip of three pictures with a grid of steps beneath it, whose words
 * and icons come from a table rather than from the code.
 */
#include "skit/skit_help.h"

#include "shell/illustration.h"
#include "widgets/layout.h"

namespace marovelle {

SkitHelp::SkitHelp(Place place)
    : Dialog(std::move(place), {.box = centred(760, 464), .title = "Make your own comic!", .icon = "comic"}) {
    const Grid strip{{body().x, body().y, body().width, 186}, 3, 1, 10};
    for (int frame = 1; frame <= strip.columns; ++frame) {
        add<Illustration>("", strip.cell(frame), "skit/help-pictures.tsv").showPage(frame);
        add<Shape>("", theme::card(strip.cell(frame), noColour));
    }

    const double top = strip.area.bottom() + 10;
    const Grid steps{{body().x, top, body().width, body().bottom() - top}, 3, 3, 6};
    const Table table = Table::load("skit/help.tsv", root.device.assets, root.device.messages);
    int number = 0;
    for (const Table::Row& step : table.rows()) {
        // Cells count from 1, hence the increment before use. The grid has three columns and three
        // rows, so nine steps fill it.
        const Rect box = steps.cell(++number);
        add<Shape>("", theme::well(box));
        add<Picture>("", "icon/" + step.text("icon"), Point{box.x + 27, box.centre().y}, 1.2);
        add<TextField>("", box.inset(29, 2).moved(25, 0), theme::paragraph(15, Align::start),
                       step.text("text"));
    }
}

}  // namespace marovelle

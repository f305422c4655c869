/*
 * Draws a card in layers, from the optional blocker and the shadow up to the outline, title and
 * close button; what is added later lies on top. Closing goes through the parent, which is sent to
 * its closed frame, so a dialog has to sit directly in its panel.
 */
#include "widgets/dialog.h"

namespace marovelle {
namespace {

constexpr double cornerRadius = 18;
constexpr double margin = 12;
constexpr Size closeSize{44, 34};

}  // namespace

Blocker::Blocker(Place place, bool dimmed)
    : Shape(std::move(place), {.box = stageRect.inset(-2 * stageRect.width),
                               .fill = dimmed ? Colour(0x261A3C, 0.6) : noColour}) {}

Dialog::Dialog(Place place, const DialogLook& look)
    : GameClip(std::move(place)), box_(look.box), closable_(!look.closeButton.empty()) {
    if (look.surround != Surround::live) {
        add<Blocker>("", look.surround == Surround::dimmed);
    }
    const Rect bar{box_.x, box_.y, box_.width, titleHeight};
    add<Shape>("", theme::well(box_.moved(0, 4), theme::ink.faded(0.3), cornerRadius));
    add<Shape>("", theme::well(box_, theme::cream, cornerRadius));
    add<Shape>("", theme::well(bar, theme::lilac, cornerRadius));
    // Covers the lower half of the bar with a square-cornered strip, so that only its top corners
    // stay round.
    add<Shape>("", theme::well({bar.x, bar.centre().y, bar.width, titleHeight / 2}, theme::lilac, 0));
    add<Shape>("", theme::well({bar.x, bar.bottom() - 1, bar.width, 2}, theme::ink, 0));
    add<Shape>("",
               ShapeLook{.box = box_, .radius = cornerRadius, .outline = theme::ink, .outlineWidth = 2.5});

    Rect titleBox = titleBar();
    if (!look.icon.empty()) {
        add<Picture>("", "icon/" + look.icon, Point{titleBox.x + 16, titleBox.centre().y});
        // Together these move the left edge by 38 and leave the right edge where it was.
        titleBox = titleBox.inset(19, 0).moved(19, 0);
    }
    title_ =
        &add<TextField>(look.titleName, titleBox, theme::label(21, Align::start, theme::white), look.title);
    if (closable_) {
        add<Button>(
            look.closeButton, Rect::around({bar.right() - 32, bar.centre().y - 1}, closeSize),
            ButtonLook{
                .icon = "close", .colour = theme::pink, .click = look.closeClick, .actsOn = look.closesOn},
            [this] { dismiss(); });
    }
}

Rect Dialog::body() const {
    return Rect{box_.x, box_.y + titleHeight, box_.width, box_.height - titleHeight}.inset(margin);
}

Rect Dialog::titleBar() const {
    const double closeRoom = closable_ ? closeSize.width + 8 : 0;
    return {box_.x + margin, box_.y + 5, box_.width - 2 * margin - closeRoom, closeSize.height};
}

Rect Dialog::takeFromTitle(double width) {
    const Rect taken{titleBar().right() - width, titleBar().y, width, titleBar().height};
    // The title ends 6 before the strip. In a closable box 720 wide the bar is 644, so taking 170
    // leaves a title with an icon 430.
    Rect rest = title_->box();
    rest.width = taken.x - 6 - rest.x;
    title_->setBox(rest);
    return taken;
}

void Dialog::close() {
    if (!removed()) {
        parent()->stopAt(closedFrame);
    }
}

}  // namespace marovelle

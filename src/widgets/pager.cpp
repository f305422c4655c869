/*
 * Puts a label between two arrow buttons and passes their presses on as steps; the page number
 * itself is kept by the caller.
 */
#include "widgets/pager.h"

namespace marovelle {
namespace {

constexpr double arrowWidth = 46;

TextField& addLabel(Clip& pager, const Rect& box, const std::string& name) {
    // The well reaches half way under each arrow, so no gap shows beside them. `label` is declared
    // before the buttons and so is built first, which keeps the well beneath them.
    pager.add<Shape>("", theme::well(box.inset(arrowWidth / 2, 3), theme::mist, 0));
    return pager.add<TextField>(name, box.inset(arrowWidth + 2, 0), theme::label());
}

}  // namespace

Pager::Pager(Place place, const Rect& box, const std::function<void(int)>& step, const PagerNames& names,
             Click click)
    : Clip(std::move(place)),
      label(addLabel(*this, box, names.label)),
      previous(add<Button>(names.previous, Rect{box.x, box.y, arrowWidth, box.height},
                           ButtonLook{.icon = "left", .click = click}, [step] { step(-1); })),
      next(add<Button>(names.next, Rect{box.right() - arrowWidth, box.y, arrowWidth, box.height},
                       ButtonLook{.icon = "right", .click = click}, [step] { step(1); })) {}

}  // namespace marovelle

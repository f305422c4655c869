/*
 * Draws a layout as a scaled-down stage, with a backdrop and two dolls placed by the same
 * Layout::place that serves full-size speakers. The constructor fits the scene to the box, and
 * showLayout then switches between scene and hint and sets the dolls.
 */
#include "skit/layout_thumbnail.h"

#include "skit/layouts.h"
#include "skit/part_list.h"
#include "stage/stage.h"

namespace marovelle {

Doll::Doll(Place place, int side) : Clip(std::move(place)) {
    picture_.layer(Layer::c1).setTint(Tint::full(colourOfSide(side)));
    letPointerThrough();
}

LayoutThumbnail::LayoutThumbnail(Place place, const Rect& box, double radius)
    : Clip(std::move(place)),
      scene_(add("")),
      hint_(add<Picture>("", "icon/camera", box.centre())),
      char1(scene_.add<Doll>("char1", leftSide)),
      char2(scene_.add<Doll>("char2", rightSide)) {
    const double scale = box.width / stageRect.width;
    scene_.setScale(scale);
    // Scaled by width alone and stood on the bottom edge, so spare height appears at the top. The
    // mask cuts off what reaches outside the box.
    scene_.moveTo(box.x, box.bottom() - scale * stageRect.height);
    // The dolls already exist by now, so the backdrop must be sent to depth 0 to lie behind them.
    scene_.add<Picture>("", "skit/set").setDepth(0);
    hint_.setAlpha(0.25);
    setMask(RoundRect{box, radius});
    letPointerThrough();
}

void LayoutThumbnail::showLayout(int layout, const SkitFields& skit, int part) {
    // Such a part plays in the first layout, but has not been given it.
    const bool chosen = shownLayout(layout) == layout;
    stopAt(chosen ? layout : 0);
    scene_.setVisible(chosen);
    hint_.setVisible(!chosen);
    // Works for an unchosen layout too, since the lookup falls back to the first; the scene is
    // merely hidden.
    stage().once<SkitLayouts>()[layout].place(char1, char2);
    char1.stopAt(skit.skitflipm(leftSide, part).integer());
    char2.stopAt(skit.skitflipm(rightSide, part).integer());
}

}  // namespace marovelle

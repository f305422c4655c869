/*
 * Draws the live scene from the fields of the game root, without changing the scene itself.
 * `updatescenechars` sets the background, then goes through the props and the characters, and
 * sorts them by height on the stage at the end, when their positions are known. Position and
 * chosen size go on a holder, a fixed scene scale on the clip inside it, and flip and rotation on
 * the content, so that none of them overwrites another.
 */
#include "studio/scene_view.h"

#include <algorithm>

#include "figure/dressing.h"
#include "studio/scale_steps.h"
#include "studio/scene_rules.h"
#include "widgets/speech.h"

namespace marovelle {
namespace {

// A missing coordinate is taken as 0. A size without a scale step leaves the holder at the scale
// it had before.
void stand(Clip& holder, const Value& x, const Value& y, const Value& size) {
    holder.moveTo(x.numberOr(0), y.numberOr(0));
    if (const auto step = scaleStepOf(size)) {
        holder.setScale(step->factor);
    }
}

}  // namespace

BubbleStyle bubbleOf(const GameRoot& root, int pos) {
    return {root.scenechat[pos].text(), root.scenebubble[pos].integer(), root.scenebubblecolor[pos].integer(),
            root.scenetextcolor[pos].integer()};
}

SceneView::SceneView(Place place)
    : GameClip(std::move(place)),
      figures_(
          "char", positionCount,
          [this](std::string name, int) -> auto& { return add<Holder<Figure>>(std::move(name), "char"); }),
      props_(
          "prop", propCount, [this](std::string name, int) -> auto& {
              return add<Holder<ItemPicture>>(std::move(name), "propx", ItemPicture::Kind::prop);
          }) {}

void SceneView::updatescenechars() {
    skitback.stopAt(root.scenebg.integer());
    root.chatscaler = 1;
    root.chatscalery = 1;
    for (int place = 1; place <= propCount; ++place) {
        drawProp(place);
    }
    for (int pos = 1; pos <= positionCount; ++pos) {
        drawCharacter(pos);
    }
    depthgo();
}

void SceneView::drawProp(int place) {
    auto& holder = props_[place];
    // The place's number is kept in `propon` while it is in use, so a value other than 0 means
    // shown. The content of a hidden holder is left as it was.
    holder.setVisible(root.propon[place] != 0);
    if (holder.visible()) {
        stand(holder, root.propxpos[place], root.propypos[place], root.propheight[place]);
        holder.content.stopAt(root.proppick[place].integer());
        holder.content.setScale(root.propflip[place] == Flag::on ? -1 : 1, 1);
    }
}

void SceneView::drawCharacter(int pos) {
    auto& holder = figures_[pos];
    holder.setVisible(root.scenechar[pos] != Flag::off);
    if (!holder.visible()) {
        return;
    }
    stand(holder, root.xpos[pos], root.ypos[pos], root.sceneheight[pos]);

    Figure& figure = holder.content;
    const bool mirrored = root.sceneflip[pos] != Flag::off;
    figure.setRotation(degreesOf(root.scenerotation[pos]));
    figure.takeStance(root.stance[pos].integer());
    dressInStudio(figure, pos);
    // The width is taken from scaleY, which is not negated here. Negating scaleX instead would
    // turn a mirrored figure back at the next redraw.
    figure.setScale(mirrored ? -figure.scaleY() : figure.scaleY(), figure.scaleY());

    Speech& speech = Speech::of(figure);
    const BubbleStyle bubble = bubbleOf(root, pos);
    // The measuring field must hold the current text before it is handed to `drawbubble`.
    chattest.chattest[pos].setText(bubble.text);
    if (hidesBubble(root.scenehidechat[pos]) || bubble.text.empty()) {
        speech.chatx.hide();
    } else {
        speech.chatx.drawbubble(bubble, chattest.chattest[pos]);
    }
    speech.namex.showName(root.namex[pos].text());
    speech.namex.setVisible(!hidesName(root.scenehidechat[pos]));
    // The height, emote and mirroring feed into where the speech goes, so it is placed after the
    // figure is posed and its bubble drawn, and is kept within bounds last.
    placeSpeech(figure, {.index = pos,
                         .height = root.heightx[pos].integer(),
                         .emote = root.sceneemote[pos].integer(),
                         .mirrored = mirrored});
    keepWithin(speech);
}

// Raises the holders from the smallest y to the largest, so the one lowest on the stage ends up in
// front. The sort is stable and figures are listed before props: with a figure and a prop both at
// y 300, the prop comes out in front.
void SceneView::depthgo() {
    std::vector<Clip*> holders(figures_.begin(), figures_.end());
    holders.insert(holders.end(), props_.begin(), props_.end());
    std::ranges::stable_sort(holders, {}, &Clip::y);
    for (Clip* holder : holders) {
        holder->raise();
    }
}

}  // namespace marovelle

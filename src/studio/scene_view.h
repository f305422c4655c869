#pragma once
// The live scene as the player sees it: the background, eight figures and ten props, the lower in front.
// Add it without a name.

#include "prize/item_picture.h"
#include "widgets/backdrop.h"
#include "widgets/speech_bubble.h"

namespace marovelle {

// How large figures and props are at size x1.00: eight fit side by side, with room for their bubbles.
constexpr double sceneScale = 0.75;

BubbleStyle bubbleOf(const GameRoot& root, int pos);

class SceneView : public GameClip {
public:
    explicit SceneView(Place place);

    // Draws everything afresh from the scene's fields. Animated poses start again.
    void updatescenechars();

    BubbleRuler& chattest = add<BubbleRuler>("chattest");

private:
    // Carries the place and the size of what stands in it.
    template <class Content>
    struct Holder : Clip {
        template <class... Args>
        Holder(Place place, std::string name, Args... args)
            : Clip(std::move(place)), content(add("").template add<Content>(std::move(name), args...)) {
            content.parent()->setScale(sceneScale);
        }

        Content& content;
    };

    void drawProp(int place);
    void drawCharacter(int pos);
    void depthgo();

    Backdrop& skitback = add<Backdrop>("skitback");
    Family<Holder<Figure>> figures_;
    Family<Holder<ItemPicture>> props_;
};

}  // namespace marovelle

#pragma once
// The game's one button: rounded, outlined, with an icon, a caption or both, and a face that gives when
// pressed. It clicks by itself, before any listener of its owner runs. Tiles, tabs and swatches are
// buttons too: put what they show on the `face()`.

#include <optional>
#include <string>

#include "stage/picture.h"
#include "stage/shape.h"
#include "stage/text_field.h"
#include "state/game_root.h"
#include "widgets/theme.h"

namespace marovelle {

// `none` is for a button that is silent, or whose handler decides whether it sounds.
enum class Click { normal, close, none };

struct ButtonLook {
    std::string icon = {};  // a piece in assets/art/icon
    std::string caption = {};
    Colour colour = theme::lilac;
    Click click = Click::normal;
    bool stacked = false;  // the caption under the icon instead of beside it
    double textSize = 16;
    double radius = 11;
    Event actsOn = Event::press;  // `Event::click` waits for the finger to let go
};

class Button : public GameClip {
public:
    // The button's own origin is the centre of `box`.
    Button(Place place, const Rect& box, const ButtonLook& look = {}, std::optional<Handler> onPress = {});

    // The part that moves when pressed, and its extent around the origin.
    Clip& face() { return face_; }
    Rect faceBox() const { return *hitBox(); }

    void setColour(Colour colour);
    void setCaption(const std::string& caption);
    void setIcon(const std::string& icon);
    void setSelected(bool selected);

    // A button that is not enabled is dimmed and takes no presses.
    void setEnabled(bool enabled);

    // Looks as if it were not enabled and makes no click, but still covers what lies beneath.
    void dim();

protected:
    void setHeld(bool held) override;

private:
    void layOutFace();
    void paintFace();

    ButtonLook look_;
    bool selected_ = false;
    bool enabled_ = true;
    Shape& base_;
    Clip& face_;
    Shape& plate_;
    Shape& shine_;
    Picture& icon_;
    TextField& caption_;
};

void playClick(GameRoot& root, Click click = Click::normal);

// Something that takes the pointer and shows nothing.
class TapArea : public Clip {
public:
    TapArea(Place place, const Rect& box) : Clip(std::move(place)) { setHitBox(box); }
};

}  // namespace marovelle

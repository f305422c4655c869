#pragma once
// The editor beside the figure: closed on frame 1, or showing one of its eight pages. A page is made afresh
// each time, so its own panels close with it. `customupdate` chooses the page.

#include "stage/animation.h"
#include "widgets/button.h"

namespace marovelle {

class BodyPage;
class ProfilePage;

class CustomPanel : public GameClip {
public:
    explicit CustomPanel(Place place);

    // Each redraws its page, the body page's little face or the profile, if that is showing.
    void charupdate();
    void updatex();
    // Spares the painting of a page that lies wholly beneath the colour box.
    void setPageCovered(bool covered);
    // The way back for a character that the studio has sent here.
    void offerStudio() { studiobt.show(); }

protected:
    void arrange() override;

private:
    void finish();

    Ref<BodyPage> body_;
    Ref<ProfilePage> profile_;
    Animation& fadex;
    Shape& veil_ = fadex.add<Shape>("", ShapeLook{});
    Button& closebt;
    Button& studiobt;
};

}  // namespace marovelle

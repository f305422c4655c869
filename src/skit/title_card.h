#pragma once
// The curtains that open a play, with the skit's title before them. Play it from frame 2; it shows nothing on
// frame 1, where it ends.

#include "stage/picture.h"
#include "widgets/plate.h"

namespace marovelle {

class TitleCard : public GameClip {
public:
    explicit TitleCard(Place place);

protected:
    void arrange() override;

private:
    Clip& theatre_ = add("");
    Picture& leftCurtain_ = theatre_.add<Picture>("", "skit/curtain");
    Picture& rightCurtain_ = theatre_.add<Picture>("", "skit/curtain");
    Picture& valance_ = theatre_.add<Picture>("", "skit/valance");
    Picture& sign_ = theatre_.add<Picture>("", "skit/sign");
    Plate& skittitle;
};

}  // namespace marovelle

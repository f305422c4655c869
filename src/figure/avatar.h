#pragma once
// The little face that stands for a character in bars and lists, 50 units across and centred on its origin.
// It shows only the gender, which is its frame, and six colours.

#include "stage/picture.h"
#include "state/character.h"

namespace marovelle {

class Avatar : public Clip {
public:
    explicit Avatar(Place place, Point position = {}, double scale = 1);

    void dress(const Character& look);

protected:
    void arrange() override;

private:
    NumberedPicture& addLayer(const std::string& name) { return add<NumberedPicture>(name, "avatar", name); }

    NumberedPicture& head = addLayer("head");
    NumberedPicture& eye1 = addLayer("eye1");
    NumberedPicture& eye2 = addLayer("eye2");
    NumberedPicture& hair = addLayer("hair");
    NumberedPicture& c5 = addLayer("c5");
    NumberedPicture& c3 = addLayer("c3");
};

}  // namespace marovelle

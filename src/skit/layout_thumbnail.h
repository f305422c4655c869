#pragma once
// A layout in small, with a doll for each speaker. It takes no presses.

#include "stage/picture.h"
#include "state/fields/skit_fields.h"
#include "widgets/theme.h"

namespace marovelle {

// What marks everything of one side's in the editor.
constexpr Colour colourOfSide(int side) {
    return side == 1 ? theme::pink : theme::sky;
}

// Stands in for a speaker, at a figure's size. It faces as a figure does on frame 1, and is mirrored on 2.
class Doll : public Clip {
public:
    Doll(Place place, int side);

protected:
    void arrange() override { picture_.setScale(frame() == 2 ? -1 : 1, 1); }

private:
    Picture& picture_ = add<Picture>("", "skit/doll");
};

// Its frame is the layout; 0 for a part that has none, which shows a faint hint of the camera instead.
class LayoutThumbnail : public Clip {
public:
    // A box taller than the stage's shape shows more sky.
    LayoutThumbnail(Place place, const Rect& box, double radius);

    // The layout, with the speakers facing as they do in that part.
    void showLayout(int layout, const SkitFields& skit, int part);

private:
    Clip& scene_;
    Picture& hint_;
    Doll& char1;
    Doll& char2;
};

}  // namespace marovelle

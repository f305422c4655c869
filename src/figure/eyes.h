#pragma once
// The pair of eyes; its frame is the style. One eye is drawn and mirrored. Iris, pupil and highlight are seen
// through the white of the eye, and the pupil is sized to the iris, so every pupil fits every style and gaze.

#include <array>

#include "figure/tints.h"
#include "stage/picture.h"

namespace marovelle {

// Frame 1 looks at the viewer, any other aside.
class Eye : public Picture {
public:
    Eye(Place place, bool mirrored);

    Picture& iris = add<Picture>("iris", "");
    NumberedPicture& pupil = add<NumberedPicture>("pupil", "pupil");
    Picture& lid = add<Picture>("lid", "");

    // Also lays out the eye's highlight, which is its neighbour in the tree.
    void setStyle(int style, Picture& highlight);
};

class Eyes : public Clip {
public:
    using Clip::Clip;

    Eye& eye1 = add<Eye>("eye1", false);
    Eye& eye2 = add<Eye>("eye2", true);
    Picture& highlight = add<Picture>("highlight", "");
    Picture& highlight2 = add<Picture>("highlight2", "");
    NumberedPicture& wink1 = add<NumberedPicture>("wink1", "wink");
    NumberedPicture& wink2 = add<NumberedPicture>("wink2", "wink");

    void dress(const Character& look, const Outlines& outlines);
};

}  // namespace marovelle

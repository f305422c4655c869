#pragma once
// One part in the editor's list: a button for each thing that can be set, showing how it is set now. Its
// frame is the font option.

#include "figure/avatar.h"
#include "skit/face_preview.h"
#include "skit/layout_thumbnail.h"
#include "skit/part_list.h"
#include "skit/tile.h"
#include "widgets/backdrop.h"
#include "widgets/pose_thumbnail.h"
#include "widgets/speech_bubble.h"

namespace marovelle {

enum class RowButton { layout, background, speaker, pose, face, line, copy, remove, insert };

// A line whose text colour is none of the table's keeps that of the line drawn before it on its side.
using LineColours = std::array<Colour, skitSideCount>;

class SkitRow : public GameClip {
public:
    static constexpr double height = 72;
    static constexpr double headingHeight = 19;

    using Listener = std::function<void(RowButton, Speaker)>;

    SkitRow(Place place, double top, Listener pressed);

    // The captions over the columns.
    static void addHeadings(Clip& editor, double top);

    void showPart(int part, LineColours& lineColours);

private:
    struct Side {
        Avatar* avatar = nullptr;
        PoseThumbnail* pose = nullptr;
        FacePreview* face = nullptr;
        BubblePreview* bubble = nullptr;
        TextField* line = nullptr;
        std::vector<Clip*> hints;  // what the buttons show while nobody is there
    };

    Handler telling(RowButton button, int side = leftSide);
    Side addSide(int side);
    void showSide(const Side& view, Speaker speaker, Colour& lineColour);

    Listener pressed_;
    int part_ = 1;
    TextField* skitnum = nullptr;
    LayoutThumbnail* scenepick = nullptr;
    Backdrop* bgx = nullptr;
    std::array<Side, skitSideCount> sides_;
};

}  // namespace marovelle

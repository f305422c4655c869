#pragma once
// The ready-made characters, twelve to a page. A tap turns the selected character into one of them.

#include "dressup/page.h"
#include "widgets/pager.h"
#include "widgets/pose_thumbnail.h"

namespace marovelle {

class PresetsPage : public Page {
public:
    PresetsPage(Place place, const PageInfo& info);

private:
    struct Cell {
        Button& button;
        Clip& picture;  // its frame is the preset
        PoseThumbnail& model;
        TextField& name;
        Clip& cover;  // over a number that has no preset
    };

    void addCell(int number, const Rect& box);
    void pick(int preset);
    int page() const;
    void updatepreset();

    std::vector<Cell> cells_;
    Clip& coverup = add("coverup");
    Pager& pager_;
};

}  // namespace marovelle

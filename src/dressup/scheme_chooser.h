#pragma once
// Pages of colour schemes, each tried on by a small copy of the character. A tap recolours the character and
// leaves the panel open for the next try.

#include "widgets/dialog.h"
#include "widgets/pager.h"
#include "widgets/pose_thumbnail.h"

namespace marovelle {

class SchemeChooser : public Dialog {
public:
    explicit SchemeChooser(Place place);

private:
    struct Cell {
        Button& button;  // its frame is the scheme
        PoseThumbnail& model;
        std::vector<Shape*> dots;
    };

    void addCell(int number, const Rect& box);
    void showPage(int page);

    int colorpage = 1;
    std::vector<Cell> cells_;
    Pager& pager_;
};

}  // namespace marovelle

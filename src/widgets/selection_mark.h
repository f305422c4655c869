#pragma once
// A golden frame round one cell of a grid. Its frame is the cell's number; on any frame past the last cell it
// shows nothing. It takes no presses.

#include "stage/shape.h"
#include "widgets/layout.h"
#include "widgets/theme.h"

namespace marovelle {

class SelectionMark : public Clip {
public:
    SelectionMark(Place place, const Grid& grid, double radius = 11)
        : Clip(std::move(place)), grid_(grid), radius_(radius) {
        letPointerThrough();
        SelectionMark::arrange();
    }

    // A number that is no cell's marks none.
    void mark(int cell) { stopAt(cell >= 1 && cell <= cells() ? cell : cells() + 1); }
    void clear() { mark(0); }
    void setGrid(const Grid& grid) {
        grid_ = grid;
        arrange();
    }

protected:
    void arrange() override {
        const Rect box = grid_.cell(frame());
        edge_.setLook({.box = box, .radius = radius_, .outline = theme::ink, .outlineWidth = 7});
        gold_.setLook({.box = box, .radius = radius_, .outline = theme::sun, .outlineWidth = 4});
        edge_.setVisible(frame() <= cells());
        gold_.setVisible(frame() <= cells());
    }

private:
    int cells() const { return grid_.columns * grid_.rows; }

    Grid grid_;
    double radius_;
    Shape& edge_ = add<Shape>("", ShapeLook{});
    Shape& gold_ = add<Shape>("", ShapeLook{});
};

}  // namespace marovelle

#pragma once
// A bar that fills from the left. The fill is a named child whose horizontal scale runs from 0 to 1.

#include "stage/shape.h"

namespace marovelle {

class Meter : public Clip {
public:
    Meter(Place place, const Rect& box, Colour colour, std::string fillName);

    // Anything outside 0..1 is drawn as empty or full.
    void setLevel(double level);

private:
    Shape& track_;
    Clip& window_;
    Shape& fill_;
};

}  // namespace marovelle

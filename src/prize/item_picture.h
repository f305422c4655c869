#pragma once
// The picture of a prize or of a studio prop, by frame. Prizes are props too, and a six-star keepsake gets
// the portrait of its townsperson in its window. It stands on its origin.

#include "figure/portrait.h"
#include "stage/picture.h"

namespace marovelle {

constexpr int propsBeforePrizes = 544;

// Holds every prize.
constexpr Rect prizeFraming{-62, -124, 124, 126};

class ItemPicture : public NumberedPicture {
public:
    enum class Kind { prize, prop };

    explicit ItemPicture(Place place, Kind kind = Kind::prize);

    // Scales and moves it so that `prizeFraming` fills a square of this side around that point.
    void frameAt(Point centre, double side);

protected:
    void arrange() override;

private:
    Kind kind_;
    Portrait* portrait_ = nullptr;
};

}  // namespace marovelle

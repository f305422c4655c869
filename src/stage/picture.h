#pragma once
// Clips that show artwork. A `Picture` shows one drawing; a `NumberedPicture` shows the drawing of its
// family that has the number of its frame, and nothing where there is none.

#include <array>
#include <initializer_list>

#include "stage/clip.h"

namespace marovelle {

class Picture : public Clip {
public:
    Picture(Place place, std::string path, Point position = {}, double scale = 1);

    const Art& art() const { return art_; }
    void setArt(const Art& art) { change(art_, art); }

    // The child, named "c1" to "c5", that stands for a tint layer: tint it or hide it, and that area of the
    // drawing follows.
    Clip& layer(Layer layer);

    // Shows only this much of the drawing. Cheaper and smoother than a mask.
    void setCrop(std::optional<RoundRect> crop) { change(crop_, crop); }

    void setStencil(const std::optional<Stencil>& stencil) { change(stencil_, stencil); }

    // Scales and moves the picture to fill a box of its parent's, centred, up to `largestScale`.
    void fitInto(const Rect& box, double largestScale = 100);

protected:
    void draw(Canvas& canvas, const Placement& placement) const override;
    Rect ownBounds() const override;
    bool covers(Point point) const override;

private:
    Art art_;
    std::optional<RoundRect> crop_;
    std::optional<Stencil> stencil_;
    std::array<Clip*, layerCount> layers_{};
};

class NumberedPicture : public Picture {
public:
    NumberedPicture(Place place, std::string family, std::string section = {});

protected:
    void arrange() override;

private:
    std::string family_;
};

}  // namespace marovelle

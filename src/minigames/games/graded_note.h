#pragma once
// A note of the two music games. Its three zones `hit1` to `hit3` lie one inside the other, and the
// innermost one that touches the target grades a tap.

#include <array>

#include "minigames/sprite.h"
#include "stage/family.h"

namespace marovelle {

class GradedNote : public Clip {
public:
    static constexpr int zoneCount = 3;
    static constexpr int noZone = 0;

    GradedNote(Place place, Point position, const std::string& picture,
               const std::array<Size, zoneCount>& zones)
        : Clip(std::move(place)), hit("hit", zoneCount, [&](std::string name, int zone) -> Zone& {
              return add<Zone>(std::move(name), Rect::around({}, zones[zone - 1]));
          }) {
        add<Picture>("", picture);
        moveTo(position);
        letPointerThrough();
    }

    int zoneTouching(const Clip& target) const {
        for (int zone = 1; zone <= zoneCount; ++zone) {
            if (hit[zone].overlaps(target)) {
                return zone;
            }
        }
        return noZone;
    }

private:
    Family<Zone> hit;
};

}  // namespace marovelle

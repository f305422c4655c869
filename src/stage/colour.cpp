/*
 * Mixes colours channel by channel and folds nested tints into one.
 */
#include "stage/colour.h"

#include <algorithm>
#include <cmath>

namespace marovelle {

Colour Colour::mixed(Colour other, double amount) const {
    if (!(amount > 0)) {
        return *this;
    }
    const auto channel = [share = std::min(amount, 1.0)](int from, int to) {
        return static_cast<std::uint32_t>(std::lround(from + (to - from) * share));
    };
    return {channel(red(), other.red()) << 16 | channel(green(), other.green()) << 8 |
                channel(blue(), other.blue()),
            alpha};
}

Tint Tint::after(const Tint& inner) const {
    if (!(strength > 0) || !(inner.strength > 0)) {
        return strength > 0 ? *this : inner;
    }
    // Two strengths of 0.5 give a total of 0.75 and an outer share of 2/3: a quarter own colour, a
    // quarter inner, half outer.
    const double total = 1 - (1 - strength) * (1 - inner.strength);
    return {inner.colour.mixed(colour, strength / total), total};
}

}  // namespace marovelle

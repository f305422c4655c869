#pragma once
// Colours, and the tints that pull them toward another colour.

#include <cstdint>

namespace marovelle {

struct Colour {
    std::uint32_t rgb = 0;
    float alpha = 1;

    constexpr Colour() = default;
    constexpr Colour(std::uint32_t value, double opacity = 1)  // NOLINT(google-explicit-constructor)
        : rgb(value & 0xFFFFFF), alpha(static_cast<float>(opacity)) {}

    bool operator==(const Colour&) const = default;
    constexpr int red() const { return static_cast<int>(rgb >> 16); }
    constexpr int green() const { return static_cast<int>((rgb >> 8) & 0xFF); }
    constexpr int blue() const { return static_cast<int>(rgb & 0xFF); }
    constexpr Colour faded(double opacity) const { return {rgb, alpha * opacity}; }

    // `amount` of the way from this colour to the other; alpha is kept.
    Colour mixed(Colour other, double amount) const;
};

constexpr Colour noColour{0, 0};

// (1 - strength) x own + strength x colour, alpha kept. A plain value, so applying one copies it.
struct Tint {
    Colour colour;
    double strength = 0;

    static Tint full(Colour colour) { return {colour, 1}; }

    bool operator==(const Tint&) const = default;
    Colour applyTo(Colour own) const { return own.mixed(colour, strength); }

    // The one tint that equals `inner` followed by this.
    Tint after(const Tint& inner) const;
};

}  // namespace marovelle

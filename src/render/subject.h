#pragma once
// Artwork, shapes and text, each turned into the one kind of thing that the renderer deals with.

#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include "stage/canvas.h"

class QPainter;

namespace marovelle {

class ArtLibrary;
class Fonts;

// Tells one picture from another by everything that went into it, or by where it is kept.
class Fingerprint {
public:
    std::uint64_t value() const { return value_; }

    // A value with one more number taken into it, as `add` takes each.
    static std::uint64_t mixed(std::uint64_t value, std::uint64_t bits) {
        value = (value ^ bits ^ (bits >> 32)) * 0x9E3779B97F4A7C15 + 1;
        return value ^ value >> 29;
    }

    template <class... Parts>
    Fingerprint& add(const Parts&... parts) {
        (addOne(parts), ...);
        return *this;
    }

private:
    // Taken for every number of every drawing of every frame, so kept where the compiler can fold it in.
    void mix(std::uint64_t bits) { value_ = mixed(value_, bits); }
    void addOne(double number) { mix(std::bit_cast<std::uint64_t>(number + 0.0)); }
    void addOne(const std::string& text) { mix(std::hash<std::string>()(text)); }
    void addOne(Colour colour) { add(static_cast<double>(colour.rgb), colour.alpha); }
    void addOne(const Rect& box) { add(box.x, box.y, box.width, box.height); }
    void addOne(const Matrix& m) { add(m.a, m.b, m.c, m.d, m.tx, m.ty); }
    void addOne(const void* address) { mix(reinterpret_cast<std::uintptr_t>(address)); }

    std::uint64_t value_ = 0;
};

// Paints in the subject's own coordinates. It may be called on any thread.
using Painting = std::function<void(QPainter&)>;

struct Subject {
    Fingerprint fingerprint;
    Rect bounds;

    // Does what must be done on the main thread. Called, at once, only if no sprite is cached.
    std::function<Painting()> prepare;
};

Subject subjectOf(const ArtLook& look, const Tint& tint, ArtLibrary& library);
Subject subjectOf(const ShapeLook& look, const Tint& tint);
Subject subjectOf(const TextLook& look, const Tint& tint, const Fonts& fonts);

}  // namespace marovelle

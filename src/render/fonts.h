#pragma once
// The game's two typefaces, with Chinese behind both. Text is shaped at one large size and scaled, so
// lines break at the same places on every screen.

#include <QFont>
#include <QPainterPath>
#include <array>

#include "stage/canvas.h"

namespace marovelle {

class Fonts : public Typesetter {
public:
    Fonts();

    std::vector<TextLine> lines(const std::string& text, const TextStyle& style, double width) override;
    bool hasGlyphs(const std::string& text, Font font) override;

    // The letters' outlines, set in the text's box.
    QPainterPath outline(const TextLook& look) const;

    // At the size that text is shaped at; set another on a copy.
    const QFont& face(Font font) const { return faces_[static_cast<std::size_t>(font)]; }

private:
    std::array<QFont, 2> faces_;
};

}  // namespace marovelle

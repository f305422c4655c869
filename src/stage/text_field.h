#pragma once
// Plain text in a box. It reads back exactly as it was set and knows its lines at once, shown or not.
// It lets the pointer through unless the player can type in it.

#include <optional>

#include "stage/clip.h"

namespace marovelle {

struct InputRules {
    std::size_t maxLength = 0;  // in 16-bit units; 0 for no limit
    bool multiline = false;
    std::string allowed = {};  // the only characters that can be typed; empty for any

    // The text without the characters that cannot be typed.
    std::string filtered(const std::string& text) const;
};

class TextField : public Clip {
public:
    TextField(Place place, const Rect& box, const TextStyle& style, std::string text = {});

    const std::string& text() const { return text_; }
    const Rect& box() const { return box_; }
    const TextStyle& style() const { return style_; }
    bool masked() const { return masked_; }

    void setText(const std::string& text) { relayout(text_, text); }
    void setBox(const Rect& box);
    void setStyle(const TextStyle& style) { relayout(style_, style); }
    void setColour(Colour colour) { relayout(style_.colour, colour); }
    void setFont(Font font) { relayout(style_.font, font); }

    // Shows a dot for each character.
    void setMasked(bool masked) { relayout(masked_, masked); }

    // The text as it is drawn: masked, broken into lines and shrunk to fit.
    const TextLook& look() const;
    const std::vector<TextLine>& lines() const { return look().lines; }

    // The room that the lines take, and whether the box has it.
    Size textSize() const;
    bool fits() const;

    void makeEditable(InputRules rules);
    bool editable() const { return input_.has_value(); }
    const std::optional<InputRules>& inputRules() const { return input_; }

    // Replaces the text as the player would: within the rules, and raising `Event::change`.
    void type(const std::string& text);

protected:
    void draw(Canvas& canvas, const Placement& placement) const override;
    Rect ownBounds() const override { return box_; }

private:
    template <class T>
    void relayout(T& member, const T& value) {
        if (!(member == value)) {
            look_.reset();
            change(member, value);
        }
    }

    std::string text_;
    Rect box_;
    TextStyle style_;
    bool masked_ = false;
    std::optional<InputRules> input_;
    mutable std::optional<TextLook> look_;
};

}  // namespace marovelle

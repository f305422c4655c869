#pragma once
// Types text into a field one character at a time. There is one for the whole game,
// `stage.once<Typewriter>()`, so starting a text finishes whichever was being typed. Typing ends with the
// field.

#include <optional>
#include <string>
#include <vector>

#include "stage/device.h"
#include "stage/text_field.h"

namespace marovelle {

class Typewriter {
public:
    explicit Typewriter(const Device& /*device*/) {}

    // Shows the piece being typed whole, and forgets all pieces.
    void start();

    // Also lays a hit rectangle under the field, unless it has one. A field without a parent is ignored.
    void setTextField(TextField& field);
    void removeTextField();

    // In milliseconds, from the next piece on.
    void setCharInterval(double to) { charInterval = to; }

    // The text with a line feed wherever the field would end a line, the last one included, so that no word
    // jumps to the next line while it is typed. Nothing if there is no field.
    std::optional<std::string> fitLines(const std::string& text) const;

    std::size_t addTextPiece(std::string text);
    void playPiece(std::size_t index);

private:
    void intervalHandler();
    void stopTyping();

    Ref<TextField> textField;
    std::vector<std::string> textPieces;
    std::optional<std::size_t> currentIndex;  // while a piece is being typed
    std::size_t typed_ = 0;                   // in 16-bit units
    double charInterval = 150;
};

}  // namespace marovelle

/*
 * Turns a family's text files into entries in two steps. Opening a catalogue only cuts the text
 * into sources, kept by key in a map. Asking for an entry splits its layer text at each ';' and
 * gives each part to a fresh LayerReader, so no modifier carries over to the next layer. Parsed
 * layers are not kept: each request reads the text anew and reports a mistake again.
 */
#include "render/catalogue.h"

#include <algorithm>

#include "stage/canvas.h"
#include "stage/text.h"

namespace marovelle {
namespace {

// Reads the words of one layer. After the first that makes no sense, `mistake()` says which it was.
class LayerReader {
public:
    explicit LayerReader(std::string_view text) : words_(words(text)) {}

    const std::string& mistake() const { return mistake_; }

    // The first word is the source: `/trees/oak` becomes `trees/oak`, while a plain `oak` gets the
    // family's name in front. Modifiers only gather state, and the placings are built after the
    // last one, so `flip` may stand before or after `scale`.
    CatalogueLayer read(const std::string& family) {
        const std::string source(take());
        layer_.source = source.starts_with('/') ? source.substr(1) : family + "/" + source;
        while (next_ < words_.size() && mistake_.empty()) {
            readModifier(take());
        }
        const Matrix placing = Matrix::placing(at_, flip_ ? -scale_.x : scale_.x, scale_.y, turn_);
        for (const Point& offset : offsets_) {
            layer_.placings.push_back(Matrix::placing(offset) * placing);
            if (pair_) {
                layer_.placings.push_back(Matrix::placing({}, -1, 1) * layer_.placings.back());
            }
        }
        return layer_;
    }

private:
    void readModifier(std::string_view word) {
        if (word == "at") {
            at_ = point();
        } else if (word == "scale") {
            scale_.x = number();
            // The second number is optional: `scale 2 at 5 0` finds `at` next, leaves it unread
            // and uses 2 for both sides.
            scale_.y = next_ < words_.size() && parseNumber(words_[next_]) ? number() : scale_.x;
        } else if (word == "turn") {
            turn_ = number();
        } else if (word == "flip") {
            flip_ = true;
        } else if (word == "pair") {
            pair_ = true;
        } else if (word == "repeat") {
            repeat();
        } else if (word == "alpha") {
            layer_.alpha = number();
        } else if (word == "swap") {
            layer_.swaps.push_back({colour(), colour()});
        } else if (word == "glow") {
            layer_.glows.push_back({colour(), colour()});
        } else if (word == "light") {
            layer_.light = colour();
        } else if (word == "haze") {
            layer_.haze = {colour(), number()};
        } else if (word == "on") {
            layer_.printOn = colour();
        } else {
            mistake_ = "unknown word '" + std::string(word) + "'";
        }
    }

    // The count includes the original, so `repeat 3 10 0` gives offsets 0, 10 and 20 across.
    // Repeats multiply: `repeat 2 0 5` after it copies all three and makes a grid of six. A count
    // of 1 or less adds nothing.
    void repeat() {
        constexpr double mostCopies = 5000;
        const double count = number();
        const Point step = point();
        if (count * static_cast<double>(offsets_.size()) > mostCopies) {
            mistake_ = "too many repeats";
            return;
        }
        // Walks a copy, since adding to the vector may move its contents while the loop reads
        // them.
        for (const Point& first : std::vector(offsets_)) {
            for (int i = 1; i < count; ++i) {
                offsets_.push_back(first + step * i);
            }
        }
    }

    std::string_view take() { return next_ < words_.size() ? words_[next_++] : std::string_view(); }
    Point point() { return {number(), number()}; }

    double number() {
        const std::string_view word = take();
        const auto value = parseNumber(word);
        if (!value) {
            mistake_ = "'" + std::string(word) + "' is not a number";
        }
        return value.value_or(0);
    }

    // A short form has each digit doubled, so `#f80` reads as `ff8800`. A bad word notes a mistake
    // and gives 0, which is not used, as `entry` then drops the layers.
    Colour colour() {
        const std::string_view word = take();
        if (word == "none") {
            return noColour;
        }
        if (word.size() == 2 && word[0] == 'c' && word[1] >= '1' && word[1] <= '5') {
            return layerMarks[static_cast<std::size_t>(word[1] - '1')];
        }
        std::string digits(word.starts_with('#') ? word.substr(1) : "");
        if (digits.size() == 3) {
            digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
        }
        const auto rgb = digits.size() == 6 ? parseInt(digits, 16) : std::nullopt;
        if (!rgb) {
            mistake_ = "'" + std::string(word) + "' is not a colour";
        }
        return static_cast<std::uint32_t>(rgb.value_or(0));
    }

    std::vector<std::string_view> words_;
    std::size_t next_ = 0;
    std::string mistake_;
    CatalogueLayer layer_;
    Point at_;
    Point scale_{1, 1};
    double turn_ = 0;
    bool flip_ = false;
    bool pair_ = false;
    std::vector<Point> offsets_{Point{}};
};

}  // namespace

// Glows are tried before swaps. Only one pair is applied: what a swap yields is not looked up
// again. The replacement is faded by the alpha of the colour it replaces.
Colour CatalogueLayer::recolour(Colour colour) const {
    const auto matches = [&](const auto& each) { return each.first.rgb == colour.rgb; };
    if (const auto glow = std::ranges::find_if(glows, matches); glow != glows.end()) {
        return glow->second.faded(colour.alpha);
    }
    if (const auto swap = std::ranges::find_if(swaps, matches); swap != swaps.end()) {
        colour = swap->second.faded(colour.alpha);
    }
    // Matching compares exact rgb, so a mark has to leave here untinted if a later swap is to find
    // it.
    if (std::ranges::count(layerMarks, colour.rgb, &Colour::rgb) != 0) {
        return colour;
    }
    if (light) {
        const auto lit = [](int own, int lamp) { return static_cast<std::uint32_t>(own * lamp / 255); };
        colour.rgb = lit(colour.red(), light->red()) << 16 | lit(colour.green(), light->green()) << 8 |
                     lit(colour.blue(), light->blue());
    }
    return haze.applyTo(colour);
}

Catalogue::Catalogue(std::string family, Assets& assets, Messages& messages)
    : family_(std::move(family)), messages_(messages) {
    const std::string folder = "art/" + family_ + "/";
    for (const std::string& name : assets.list(folder)) {
        if (name.ends_with(".txt")) {
            index(folder + name, assets.read(folder + name).value_or(""));
        }
    }
}

void Catalogue::index(const std::string& file, const std::string& text) {
    Source* current = nullptr;
    int lineNumber = 0;
    for (const std::string_view line : split(text, '\n')) {
        ++lineNumber;
        std::string_view content = trimmed(line);
        if (content.empty() || content == "#" || content.starts_with("# ")) {
            continue;
        }
        // Trimming moves the start of an indented line, which marks it as more layers for the
        // heading above. The test comes before `define` is cut off, as that moves the start too.
        // With no heading yet in its file, an indented line is read as one.
        if (content.data() != line.data() && current != nullptr) {
            current->layers.append(";").append(content);
            continue;
        }
        if (content.starts_with("define ")) {
            content = trimmed(content.substr(content.find(' ')));
        }
        const std::string_view heading = content.substr(0, content.find(':'));
        const std::string key(heading.substr(0, heading.find(' ')));
        const std::string where = file + ":" + std::to_string(lineNumber);
        if (sources_.contains(key)) {
            messages_.report(where + ": '" + key + "' is already at " + sources_[key].where);
        }
        // A repeated key takes the later text entirely. The pointer stays good as headings are
        // added, since map elements do not move. Without a colon the heading is the whole line,
        // and the `min` keeps `substr` from throwing.
        current = &sources_[key];
        *current = {where, std::string(trimmed(heading.substr(key.size()))),
                    std::string(content.substr(std::min(content.size(), heading.size() + 1)))};
    }
}

std::optional<CatalogueEntry> Catalogue::entry(const std::string& key) const {
    const auto source = sources_.find(key);
    if (source == sources_.end()) {
        return std::nullopt;
    }
    CatalogueEntry entry{source->second.title, {}};
    for (const std::string_view text : split(source->second.layers, ';')) {
        // Blank parts are normal: a heading whose layers all stand on the lines below has one
        // before its first ';'.
        if (trimmed(text).empty()) {
            continue;
        }
        LayerReader reader(text);
        entry.layers.push_back(reader.read(family_));
        if (!reader.mistake().empty()) {
            messages_.report(source->second.where + ": " + reader.mistake() + " in '" +
                             std::string(trimmed(text)) + "'");
            // One bad layer drops those already read too. The title stays, which tells a damaged
            // entry from an unknown key.
            entry.layers.clear();
            break;
        }
    }
    return entry;
}

std::vector<int> Catalogue::numbers() const {
    std::vector<int> numbers;
    for (const auto& [key, source] : sources_) {
        if (const auto number = parseInt(key)) {
            numbers.push_back(*number);
        }
    }
    // The map orders its keys as text, with `10` before `9`.
    std::ranges::sort(numbers);
    return numbers;
}

}  // namespace marovelle

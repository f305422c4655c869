/*
 * Turns an art path into a drawing, either composed from the layers of a catalogue entry or read
 * from an SVG file, and keeps the results within a budget. `drawing` is the way in; composing
 * calls it again for each layer, so entries may be built from other entries. `readSoon` and
 * `readAhead` fill the store before anything is asked for, the first by parsing in the background,
 * the second by finishing before it returns. A piece that neither managed to read falls to
 * `readPiece`, which reports damage.
 */
#include "render/art_library.h"

#include <algorithm>
#include <atomic>

#include "render/conversions.h"
#include "render/parallel.h"
#include "render/svg_reader.h"
#include "stage/text.h"

namespace marovelle {
namespace {

// Counted in marks, not in drawings. Each drawing costs its marks plus one, so that empty ones use
// up the budget too.
constexpr std::size_t marksKept = 48'000;

std::string fileOf(const std::string& piece) {
    return "art/" + piece + ".svg";
}

// A number that no catalogue has is a drawing that is simply not there.
bool mayBeAPiece(const std::string& path) {
    const std::size_t slash = path.find('/');
    // "razo/stranger" may be a file, while "razo/6" can only be a catalogue number, so no file is
    // looked for when the catalogue lacks it.
    return slash != std::string::npos && !parseInt(std::string_view(path).substr(slash + 1));
}

Drawing laidOut(const Drawing& source, const CatalogueLayer& layer) {
    // Works on a copy, because the source is shared with the store and with other entries.
    Drawing marks = source;
    for (Mark& mark : marks) {
        mark.opacity *= layer.alpha;
        if (layer.recolours()) {
            mark.brush = recoloured(mark.brush, [&](Colour colour) { return layer.recolour(colour); });
        }
    }
    // Done after the recolouring, which may itself make a brush fully transparent. Gradients stay,
    // since their one colour says nothing about their stops.
    std::erase_if(marks,
                  [](const Mark& mark) { return !mark.brush.gradient() && mark.brush.color().alpha() == 0; });

    Drawing copies;
    // Every placing repeats all the marks: 3 marks in 2 places give 6.
    copies.reserve(marks.size() * layer.placings.size());
    for (const Matrix& placing : layer.placings) {
        const QTransform transform = toQt(placing);
        // The prints on one shape stay on one shape.
        std::map<const QPainterPath*, std::shared_ptr<const QPainterPath>> moved;
        for (const Mark& mark : marks) {
            Mark& copy = copies.emplace_back(mark);
            // In Qt the left-hand transform applies first, so the mark keeps its own and is then
            // put in its place.
            copy.transform *= transform;
            if (mark.cutTo) {
                // Shapes are matched by address, so marks that shared one before share the moved
                // one after. The map starts empty for each placing, because each moves the shape
                // elsewhere.
                auto& shape = moved[mark.cutTo.get()];
                if (!shape) {
                    shape = std::make_shared<const QPainterPath>(settled(transform.map(*mark.cutTo)));
                }
                copy.cutTo = shape;
            }
        }
    }
    return copies;
}

}  // namespace

// Whoever comes first reads it: the spare core, or the one that wants it and cannot wait.
class ArtLibrary::Early {
public:
    explicit Early(std::string text) : text_(std::move(text)) {}

    void read() {
        int expected = waiting;
        // The exchange succeeds for one thread alone, so the text is parsed once however many
        // arrive. `done` is stored after the drawing, so whoever sees it can take the drawing.
        if (state_.compare_exchange_strong(expected, reading)) {
            drawing_ = readSvg(text_);
            text_ = {};
            state_ = done;
            state_.notify_all();
        }
    }

    // Nothing if the piece is damaged.
    std::optional<Drawing> take() {
        // Reads the piece here if nobody has begun; otherwise this does nothing and the loop waits
        // for the other thread. The drawing is moved out, so this is to be called once.
        read();
        for (int now = state_; now != done; now = state_) {
            state_.wait(now);
        }
        return std::move(drawing_);
    }

private:
    static constexpr int waiting = 0;
    static constexpr int reading = 1;
    static constexpr int done = 2;

    std::string text_;
    std::optional<Drawing> drawing_;
    std::atomic<int> state_ = waiting;
};

ArtLibrary::ArtLibrary(Assets& assets, Messages& messages)
    : assets_(assets), messages_(messages), drawings_(marksKept) {}

Rect ArtLibrary::bounds(const Art& art) {
    // Looked up by a borrowed name and stored under an owned one. The bounds stay known after the
    // drawing has been let go, and a section without marks is remembered as an empty rectangle.
    if (const auto known = bounds_.find(SectionName{art.path, art.section}); known != bounds_.end()) {
        return known->second;
    }
    Rect bounds;
    for (const Mark& mark : *drawing(art.path)) {
        if (mark.section == art.section) {
            bounds = bounds.united(mark.bounds());
        }
    }
    bounds_.emplace(Section{art.path, art.section}, bounds);
    return bounds;
}

bool ArtLibrary::covers(const Art& art, Point point) {
    return std::ranges::any_of(*drawing(art.path), [&](const Mark& mark) {
        return mark.section == art.section && mark.covers(point);
    });
}

const Catalogue& ArtLibrary::catalogue(const std::string& family) {
    return catalogues_.try_emplace(family, family, assets_, messages_).first->second;
}

std::shared_ptr<const Drawing> ArtLibrary::drawing(const std::string& path) {
    if (const auto* known = drawings_.find(path)) {
        return *known;
    }
    // Inside an entry, its own name means the piece of that name.
    if (std::ranges::count(composing_, path) != 0) {
        return std::make_shared<Drawing>(readPiece(path));
    }
    composing_.push_back(path);
    auto made = std::make_shared<const Drawing>(make(path));
    composing_.pop_back();
    drawings_.put(path, made, made->size() + 1);
    return made;
}

std::optional<CatalogueEntry> ArtLibrary::entryAt(const std::string& path) {
    const std::size_t slash = path.find('/');
    // Split at the first slash: "razo/map/land" is the entry "map/land" of the family "razo".
    return slash == std::string::npos ? std::nullopt
                                      : catalogue(path.substr(0, slash)).entry(path.substr(slash + 1));
}

Drawing ArtLibrary::make(const std::string& path) {
    if (const auto entry = entryAt(path)) {
        return compose(*entry);
    }
    return mayBeAPiece(path) ? readPiece(path) : Drawing();
}

void ArtLibrary::findUnreadPieces(const std::string& path, std::unordered_set<std::string>& seen,
                                  std::vector<std::string>& pieces) {
    // `seen` lists each piece once and stops entries that lead back to themselves. A piece with
    // the same name as its entry is therefore not found here and is left for `readPiece`.
    if (drawings_.find(path) != nullptr || early_.contains(path) || !seen.insert(path).second) {
        return;
    }
    if (const auto entry = entryAt(path)) {
        for (const CatalogueLayer& layer : entry->layers) {
            findUnreadPieces(layer.source, seen, pieces);
        }
    } else if (mayBeAPiece(path)) {
        pieces.push_back(path);
    }
}

std::vector<std::string> ArtLibrary::unreadPieces(const std::vector<std::string>& paths) {
    std::unordered_set<std::string> seen;
    std::vector<std::string> pieces;
    for (const std::string& path : paths) {
        findUnreadPieces(path, seen, pieces);
    }
    return pieces;
}

void ArtLibrary::keep(const std::string& piece, Drawing&& drawing) {
    // Worked out before the move, which may empty the drawing.
    const std::size_t cost = drawing.size() + 1;
    drawings_.put(piece, std::make_shared<const Drawing>(std::move(drawing)), cost);
}

void ArtLibrary::readSoon(const std::vector<std::string>& paths) {
    for (const std::string& piece : unreadPieces(paths)) {
        // The file is read on this thread, and just the parsing goes to the background.
        auto early = std::make_shared<Early>(assets_.read(fileOf(piece)).value_or(""));
        // The task holds a weak pointer, so a piece that was taken before its turn came costs
        // nothing more. If the background takes no work, the remaining pieces are left for later.
        if (!inBackground([unclaimed = std::weak_ptr(early)] {
                if (const auto claimed = unclaimed.lock()) {
                    claimed->read();
                }
            })) {
            return;
        }
        early_.emplace(piece, std::move(early));
    }
}

std::optional<Drawing> ArtLibrary::takeEarly(const std::string& piece) {
    const auto found = early_.find(piece);
    if (found == early_.end()) {
        return std::nullopt;
    }
    // Held here after the entry is erased, because `take` may have to wait for the other thread to
    // finish with it.
    const auto early = std::move(found->second);
    early_.erase(found);
    return early->take();
}

void ArtLibrary::readAhead(const std::vector<std::string>& paths) {
    // What was begun early is kept first, finished here if it has to be.
    for (auto& [piece, early] : early_) {
        if (auto read = early->take()) {
            keep(piece, std::move(*read));
        }
    }
    early_.clear();
    // What has been read before is read again only if it has since been let go, to keep within the budget.
    const std::vector<std::string> pieces = unreadPieces(paths);
    // Each is parsed while the files after it are read, the longest of those waiting first.
    struct Reading {
        std::string text;
        std::optional<Drawing> drawing;
    };
    // Given its full size at once, since the tasks keep references to the elements and growing
    // would move them.
    std::vector<Reading> readings(pieces.size());
    Batch parsing;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        Reading& reading = readings[i];
        reading.text = assets_.read(fileOf(pieces[i])).value_or("");
        parsing.add(static_cast<double>(reading.text.size()),
                    [&reading] { reading.drawing = readSvg(reading.text); });
    }
    // All parsing has to end before the results are looked at. The store is then filled from this
    // thread alone.
    parsing.finish();
    // One that failed is left for `readPiece`, which says so.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (auto& read = readings[i].drawing) {
            keep(pieces[i], std::move(*read));
        }
    }
}

Drawing ArtLibrary::readPiece(const std::string& path) {
    // An early reading that failed gives nothing, so the file is read again below and the damage
    // is reported.
    if (auto early = takeEarly(path)) {
        return std::move(*early);
    }
    const std::string file = fileOf(path);
    const auto text = assets_.read(file);
    // A missing file gives an empty drawing without a message; one that is there but cannot be
    // parsed is reported.
    auto piece = text ? readSvg(*text) : Drawing();
    if (!piece) {
        messages_.report("The artwork " + file + " is damaged and will not be drawn.");
    }
    return std::move(piece).value_or(Drawing());
}

Drawing ArtLibrary::compose(const CatalogueEntry& entry) {
    Drawing whole;
    for (const CatalogueLayer& layer : entry.layers) {
        Drawing marks = laidOut(*drawing(layer.source), layer);
        if (layer.printOn) {
            // A print goes onto what has been gathered so far, so the layer it is meant for has to
            // come earlier in the entry. Other layers are simply added on top.
            printOnto(whole, marks, *layer.printOn);
        } else {
            std::ranges::move(marks, std::back_inserter(whole));
        }
    }
    return whole;
}

}  // namespace marovelle

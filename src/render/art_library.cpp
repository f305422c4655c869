#include "render/art_library.h"

#include <algorithm>

#include "render/conversions.h"
#include "render/svg_reader.h"
#include "stage/text.h"

namespace marovelle {
namespace {

constexpr std::size_t marksKept = 60'000;

Drawing laidOut(const Drawing& source, const CatalogueLayer& layer) {
    Drawing marks = source;
    for (Mark& mark : marks) {
        mark.opacity *= layer.alpha;
        if (layer.recolours()) {
            mark.brush = recoloured(mark.brush, [&](Colour colour) { return layer.recolour(colour); });
        }
    }
    std::erase_if(marks,
                  [](const Mark& mark) { return !mark.brush.gradient() && mark.brush.color().alpha() == 0; });

    Drawing copies;
    copies.reserve(marks.size() * layer.placings.size());
    for (const Matrix& placing : layer.placings) {
        const QTransform transform = toQt(placing);
        for (const Mark& mark : marks) {
            Mark& copy = copies.emplace_back(mark);
            copy.transform *= transform;
            if (!copy.cutTo.isEmpty()) {
                copy.cutTo = transform.map(copy.cutTo);
            }
        }
    }
    return copies;
}

}  // namespace

ArtLibrary::ArtLibrary(Assets& assets, Messages& messages)
    : assets_(assets), messages_(messages), drawings_(marksKept) {}

Rect ArtLibrary::bounds(const Art& art) {
    const auto [known, fresh] = bounds_.try_emplace(art.path + ":" + art.section);
    if (fresh) {
        const auto marks = drawing(art.path);
        for (const Mark& mark : *marks) {
            if (mark.section == art.section) {
                known->second = known->second.united(mark.bounds());
            }
        }
    }
    return known->second;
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

Drawing ArtLibrary::make(const std::string& path) {
    const std::size_t slash = path.find('/');
    if (slash == std::string::npos) {
        return {};
    }
    const std::string key = path.substr(slash + 1);
    if (const auto entry = catalogue(path.substr(0, slash)).entry(key)) {
        return compose(*entry);
    }
    return parseInt(key) ? Drawing() : readPiece(path);
}

Drawing ArtLibrary::readPiece(const std::string& path) {
    const std::string file = "art/" + path + ".svg";
    const auto text = assets_.read(file);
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
            printOnto(whole, marks, *layer.printOn);
        } else {
            std::ranges::move(marks, std::back_inserter(whole));
        }
    }
    return whole;
}

}  // namespace marovelle

#pragma once
// A family's catalogue: which pieces make up each of its drawings, and how they are placed and coloured.
// assets/README.md describes the format.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "stage/colour.h"
#include "stage/device.h"
#include "stage/geometry.h"

namespace marovelle {

struct CatalogueLayer {
    std::string source;            // a piece or another entry, by its path from `art/`
    std::vector<Matrix> placings;  // one for each time it is drawn
    double alpha = 1;
    std::vector<std::pair<Colour, Colour>> swaps;
    std::vector<std::pair<Colour, Colour>> glows;  // swaps that light and haze leave alone
    std::optional<Colour> light;
    Tint haze;
    std::optional<Colour> printOn;

    bool recolours() const { return !swaps.empty() || !glows.empty() || light || haze.strength > 0; }
    Colour recolour(Colour colour) const;
};

struct CatalogueEntry {
    std::string title;
    std::vector<CatalogueLayer> layers;
};

class Catalogue {
public:
    Catalogue(std::string family, Assets& assets, Messages& messages);

    // By number or by the name of a `define`. A damaged entry is reported and has no layers.
    std::optional<CatalogueEntry> entry(const std::string& key) const;
    std::vector<int> numbers() const;

private:
    // Layers stay as text until their entry is wanted, which keeps a big catalogue quick to open.
    struct Source {
        std::string where;
        std::string title;
        std::string layers;
    };

    void index(const std::string& file, const std::string& text);

    std::string family_;
    Messages& messages_;
    std::map<std::string, Source> sources_;
};

}  // namespace marovelle

#pragma once
// All the artwork under `assets/art/`, read and composed when it is first wanted. A number that its
// catalogue lacks is simply empty; a missing or damaged piece is reported and draws nothing.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "render/catalogue.h"
#include "render/drawing.h"
#include "render/recent_cache.h"
#include "stage/canvas.h"

namespace marovelle {

class ArtLibrary : public Artwork {
public:
    ArtLibrary(Assets& assets, Messages& messages);

    Rect bounds(const Art& art) override;
    bool covers(const Art& art, Point point) override;

    // Every section of the drawing. Never null.
    std::shared_ptr<const Drawing> drawing(const std::string& path);

    // Reads, on all cores, the pieces of those drawings that it does not hold, whether never read or let go.
    void readAhead(const std::vector<std::string>& paths);

    // Starts reading, on spare cores, the pieces of those drawings that it does not hold, and returns at
    // once.
    void readSoon(const std::vector<std::string>& paths) override;

    const Catalogue& catalogue(const std::string& family);

private:
    // A piece that a spare core may be reading.
    class Early;

    Drawing make(const std::string& path);
    std::optional<Drawing> takeEarly(const std::string& piece);
    std::optional<CatalogueEntry> entryAt(const std::string& path);
    void findUnreadPieces(const std::string& path, std::unordered_set<std::string>& seen,
                          std::vector<std::string>& pieces);
    // The pieces of those drawings that are not held, each once.
    std::vector<std::string> unreadPieces(const std::vector<std::string>& paths);
    // Holds a piece that has just been read.
    void keep(const std::string& piece, Drawing&& drawing);
    Drawing readPiece(const std::string& path);
    Drawing compose(const CatalogueEntry& entry);

    Assets& assets_;
    Messages& messages_;
    std::map<std::string, Catalogue> catalogues_;
    RecentCache<std::string, std::shared_ptr<const Drawing>> drawings_;
    // Looked up for every drawing of every frame, so by path and section as they stand, without joining them.
    // A kept section holds its hash, which the table asks for again as it goes along a bucket.
    struct SectionName {
        std::string_view path;
        std::string_view section;
        bool operator==(const SectionName&) const = default;
        std::size_t hash() const {
            const std::hash<std::string_view> hash;
            return hash(path) * 31 + hash(section);
        }
    };
    struct Section {
        std::string path;
        std::string section;
        std::size_t hash = SectionName{path, section}.hash();
        operator SectionName() const { return {path, section}; }
    };
    struct SectionHash {
        using is_transparent = void;
        std::size_t operator()(SectionName name) const { return name.hash(); }
        std::size_t operator()(const Section& name) const { return name.hash; }
    };
    struct SameSection {
        using is_transparent = void;
        bool operator()(SectionName one, SectionName other) const { return one == other; }
    };
    std::unordered_map<Section, Rect, SectionHash, SameSection> bounds_;
    std::vector<std::string> composing_;
    std::unordered_map<std::string, std::shared_ptr<Early>> early_;
};

}  // namespace marovelle

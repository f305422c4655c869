#pragma once
// A stage whose only artwork is one drawing, numbered 1 in the family "test", and the art library that
// reads it.

#include <string>
#include <utility>

#include "common/offscreen.h"
#include "stage/stage.h"

namespace marovelle {

struct OneDrawing : Assets {
    std::string name;
    std::string svg;

    OneDrawing(std::string name, std::string svg) : name(std::move(name)), svg(std::move(svg)) {}

    std::optional<std::string> read(const std::string& path) override {
        return path == "art/test/catalogue.txt" ? "1 " + name + ": " + name + "\n" : svg;
    }
    std::vector<std::string> list(const std::string&) override { return {"catalogue.txt"}; }
};

struct OneDrawingStage {
    Offscreen base;
    OneDrawing assets;
    NotedMessages messages;
    ArtLibrary art{assets, messages};
    Stage stage{{messages, assets, art, base.fonts, base.sound, base.store, base.vault, base.network,
                 base.settings, base.system, base.random, base.secureRandom}};

    OneDrawingStage(std::string name, std::string svg) : assets(std::move(name), std::move(svg)) {}
};

}  // namespace marovelle

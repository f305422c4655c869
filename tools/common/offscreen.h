#pragma once
// A stage with the real assets, fonts and renderer, and stand-ins for the rest of the device. Tools and
// tests use it to build clips and look at them without a display.

#include <QImage>

#include "common/stand_ins.h"
#include "platform/console_messages.h"
#include "platform/file_assets.h"
#include "render/art_library.h"
#include "render/fonts.h"
#include "render/renderer.h"
#include "stage/random.h"
#include "stage/stage.h"

namespace marovelle {

// Starts Qt without a display, once for the whole process. Fonts need it.
struct OffscreenQt {
    OffscreenQt();
};

// Writes a picture, making its folder if need be.
bool savePng(const QImage& image, const std::filesystem::path& file);

struct Offscreen : OffscreenQt {
    ConsoleMessages messages;
    FileAssets assets{messages};
    ArtLibrary art{assets, messages};
    Fonts fonts;
    Renderer renderer{art, fonts};
    NotedSound sound;
    MemoryStore store;
    MemoryVault vault;
    NotedNetwork network;
    MemorySettings settings;
    NotedSystem system;
    Random random{1};
    SeededSecureRandom secureRandom{random};
    Device device{messages, assets,  art,      fonts,  sound,  store,
                  vault,    network, settings, system, random, secureRandom};
    Stage stage{device};

    // The stage, stretched to this size, over nothing.
    QImage picture(int width = 1700, int height = 1000);
};

}  // namespace marovelle

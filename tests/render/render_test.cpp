#include <gmock/gmock.h>

#include "common/offscreen.h"
#include "stage/picture.h"

namespace marovelle {
namespace {

std::string svg(const std::string& body) {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="-5 -5 20 20">)" + body + "</svg>";
}

struct TestArt : Assets {
    std::map<std::string, std::string> files{
        {"art/test/two.svg", svg(R"(<rect width="20" height="20" fill="#ff9ac1"/>
                                    <rect x="20" width="20" height="20" fill="#5fd9c3"/>
                                    <g id="section-back"><rect y="50" width="9" height="9" fill="#123456"/></g>)")},
        {"art/test/stripe.svg", svg(R"(<rect x="-50" y="10" width="200" height="5" fill="#0000ff"/>)")},
        {"art/test/torn.svg", "<svg><path"},
        {"art/test/catalogue.txt",
         "1 Plain: two\n"
         "define printed\n  two\n  stripe on c1\n"
         "2 Moved: printed at 100 0 swap #00f #00ff00 light #808080\n"
         "3 Torn: torn\n"
         "4 Misspelt: two ta 3 4\n"
         "5 Lit: stripe light #808080 glow #00f #ffee88\n"},
    };

    std::optional<std::string> read(const std::string& path) override { return files.at(path); }
    std::vector<std::string> list(const std::string&) override { return {"catalogue.txt"}; }
};

struct Render : testing::Test {
    Offscreen base;
    TestArt assets;
    NotedMessages messages;
    ArtLibrary art{assets, messages};
    Renderer renderer{art, base.fonts};
    Stage stage{{messages, assets, art, base.fonts, base.sound, base.store, base.vault, base.network,
                 base.settings, base.system, base.random, base.secureRandom}};
    NumberedPicture& picture = stage.makeRoot().add<NumberedPicture>("", "test");

    QRgb pixel(int x, int y) {
        QImage image(850, 500, QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        renderer.paint(stage, image);
        return image.pixel(x, y);
    }
};

TEST_F(Render, LayersAndTintsColourThePixels) {
    picture.layer(Layer::c1).setTint(Tint::full(0xFF0000));
    picture.layer(Layer::c3).hide();
    EXPECT_EQ(pixel(10, 5), 0xFFFF0000);
    EXPECT_EQ(pixel(30, 5), 0U);
    stage.root().setTint({0x0000FF, 0.2});
    EXPECT_EQ(pixel(10, 5), 0xFFCC0033);
}

TEST_F(Render, CataloguesPlaceRecolourAndPrint) {
    picture.stopAt(2);
    EXPECT_EQ(pixel(110, 12), 0xFF008000);
    EXPECT_EQ(pixel(130, 12), 0xFF5FD9C3);
    EXPECT_EQ(art.bounds({"test/2"}), (Rect{100, 0, 40, 20}));
    EXPECT_EQ(art.bounds({"test/2", "back"}), (Rect{100, 50, 9, 9}));
    picture.stopAt(5);
    EXPECT_EQ(pixel(10, 12), 0xFFFFEE88);
}

TEST_F(Render, MissingNumbersAreSilentAndDamageIsNamed) {
    for (const int frame : {0, -7, 99, 3, 4}) {
        picture.stopAt(frame);
        EXPECT_EQ(pixel(10, 5), 0U) << frame;
    }
    EXPECT_THAT(messages.given, testing::ElementsAre(testing::HasSubstr("art/test/torn.svg"),
                                                     testing::HasSubstr("catalogue.txt:7")));
}

TEST_F(Render, AbsurdPlacesAndSizesAreHarmless) {
    for (const double wild : {0.0, 400.0, -1e30, std::nan("")}) {
        picture.setScale(wild);
        picture.setRotation(wild);
        pixel(0, 0);
        picture.setX(wild);
        EXPECT_EQ(&stage.clipAt({800, -400}), &stage.root());
    }
}

TEST_F(Render, OnlyAVisibleChangeAsksForRepainting) {
    picture.hide();
    pixel(0, 0);
    picture.moveTo(5, 5);
    stage.root().setScale(1);
    stage.tick();
    EXPECT_FALSE(stage.dirty());
    picture.show();
    EXPECT_TRUE(stage.dirty());
}

}  // namespace
}  // namespace marovelle

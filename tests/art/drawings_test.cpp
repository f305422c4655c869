// Renders every numbered drawing and looks for missing, blank and repeated ones.

#include <gmock/gmock.h>

#include <functional>
#include <numeric>

#include "figure/parts.h"
#include "sheets/sheet.h"
#include "stage/picture.h"
#include "stage/table.h"

namespace marovelle {
namespace {

struct Sample {
    int number;
    QImage image;
    int drawnPixels = 0;
};

// Treats the image as one run of 32-bit pixels, so it needs such a format with no padding between
// rows. The span points into the image, which must outlive it.
std::span<const QRgb> pixelsOf(const QImage& image) {
    return {reinterpret_cast<const QRgb*>(image.constBits()),
            static_cast<std::size_t>(image.width() * image.height())};
}

// The largest gap among the four channels decides, and it must exceed 20: a red of 100 against 120
// counts as the same, against 121 as different.
bool differ(QRgb a, QRgb b) {
    constexpr int noticeable = 20;
    return a != b && std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                               std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))}) > noticeable;
}

// How each number is pictured, and the share of what two pictures draw that must differ for them to be told
// apart: a `tellApart` of 14 is a fourteenth.
struct Viewing {
    std::function<QImage(const SheetFamily& family, int number)> picture;
    int tellApart = 14;
};

Viewing inItsFraming(Offscreen& offscreen) {
    return {[&offscreen](const SheetFamily& family, int number) {
        return singlePicture(offscreen, family, number, 128);
    }};
}

// As large as a chooser's tile shows a part, fitted as the tile fits it, and on a screen 1000 pixels high.
// There a difference of a tooth or a glint is lost at a glance, so a twelfth must differ.
Viewing asATile(Offscreen& offscreen, const Rect& tile) {
    return {[&offscreen, tile](const SheetFamily& family, int number) {
                constexpr Size tileBox{74, 84};
                constexpr double pixelsPerUnit = 2;
                constexpr double largestScale = 2.2;
                Stage& stage = offscreen.stage;
                // Whatever the last picture left on the root goes first, or it would show in this
                // one.
                stage.run([&] { stage.root().removeChildren(); });
                Clip& page = stage.root().add("");
                page.setScale(stageRect.width / tileBox.width, stageRect.height / tileBox.height);
                Clip& drawing = page.add("");
                family.show(drawing, number, true);
                // A drawing that reaches beyond its tile widens the area to be fitted, so that it
                // shrinks instead of being cut off.
                const Rect drawn = tile.united(drawing.localBounds());
                // An area of 37 by 42 is doubled to fill the box; one of 20 by 20 could grow 3.7
                // times but stops at 2.2.
                const double scale =
                    std::min({tileBox.width / drawn.width, tileBox.height / drawn.height, largestScale});
                drawing.setScale(scale);
                drawing.moveTo(Point{tileBox.width / 2, tileBox.height / 2} - drawn.centre() * scale);
                return offscreen.picture(static_cast<int>(tileBox.width * pixelsPerUnit),
                                         static_cast<int>(tileBox.height * pixelsPerUnit));
            },
            12};
}

bool alike(const Sample& one, const Sample& other, int tellApart) {
    // The budget of differing pixels, taken from the fuller of the two pictures. With 1400 drawn
    // pixels and a `tellApart` of 14 it is 100: the hundred and first difference brings it below
    // zero and ends the comparison. Two blank pictures have no budget and are alike.
    int allowed = std::max(one.drawnPixels, other.drawnPixels) / tellApart;
    return std::ranges::equal(pixelsOf(one.image), pixelsOf(other.image),
                              [&](QRgb a, QRgb b) { return !differ(a, b) || --allowed >= 0; });
}

// Compares a drawing with the earlier ones and names the first that it resembles, so three alike
// give "2 is like 1" and "3 is like 1". The work grows with the square of the count.
std::vector<std::string> faultsOf(const SheetFamily& family, const Viewing& viewing) {
    std::vector<std::string> faults;
    std::vector<Sample> seen;
    for (const int number : family.numbers) {
        Sample sample{number, viewing.picture(family, number)};
        sample.drawnPixels = static_cast<int>(
            std::ranges::count_if(pixelsOf(sample.image), [](QRgb pixel) { return qAlpha(pixel) != 0; }));
        const auto twin = std::ranges::find_if(
            seen, [&](const Sample& other) { return alike(sample, other, viewing.tellApart); });
        // Blankness is tested first, since a second blank one would also match the first.
        if (sample.drawnPixels == 0) {
            faults.push_back(std::to_string(number) + " is blank");
        } else if (twin != seen.end() && family.title(number).find("maze") == std::string::npos) {
            // Drawings with "maze" in their title may look alike and are not reported.
            faults.push_back(std::to_string(number) + " is like " + std::to_string(twin->number));
        }
        seen.push_back(std::move(sample));
    }
    return faults;
}

struct Drawings : testing::Test, Offscreen {
    // Declared before `families`, so that the stage has its root by the time sheetFamilies
    // receives the fixture.
    Clip& root = stage.makeRoot();
    std::vector<SheetFamily> families = sheetFamilies(*this);

    // Hands out a copy, so that a test may change its numbers or `show` without touching
    // `families`. The name must be one of theirs.
    SheetFamily family(std::string_view name) {
        return *std::ranges::find(families, name, &SheetFamily::name);
    }

    void expectSound(std::string_view name, const std::vector<int>& numbers) {
        EXPECT_EQ(family(name).numbers, numbers) << name;
        EXPECT_THAT(faultsOf(family(name), inItsFraming(*this)), testing::IsEmpty()) << name;
        EXPECT_FALSE(messages.any());
    }
};

TEST_F(Drawings, EveryNumberOfEveryPartHasItsOwn) {
    for (const PartInfo& info : allParts()) {
        expectSound(info.name, info.numbers());
    }
}

// Those that keep their own colours on every character are picked by their look alone.
TEST_F(Drawings, EveryPartInItsOwnColoursIsItsOwnOnATile) {
    for (const PartInfo& info : allParts()) {
        if (info.colouring == Colouring::fixed) {
            EXPECT_THAT(faultsOf(family(info.name), asATile(*this, info.tile)), testing::IsEmpty())
                << info.name;
        }
    }
}

TEST_F(Drawings, EveryNumberOfTheSceneryHasItsOwn) {
    for (const auto& [name, count] :
         {std::pair{"background", 600}, {"prop", 688}, {"prize", 140}, {"emote", 11}}) {
        std::vector<int> numbers(static_cast<std::size_t>(count));
        std::iota(numbers.begin(), numbers.end(), 1);
        expectSound(name, numbers);
    }
}

TEST_F(Drawings, EveryLocationHasItsOwn) {
    const Table locations = Table::load("town/locations.tsv", assets, messages);
    std::vector<int> numbers;
    for (const Table::Row& location : locations.rows()) {
        // The number stands in the table's first column. Rows must come in the family's order, as
        // expectSound compares the lists in sequence.
        numbers.push_back(location.integer(locations.columns().front()));
    }
    expectSound("location", numbers);
}

TEST_F(Drawings, ABlankOrRepeatedOneWouldBeFound) {
    SheetFamily hats = family("hat");
    hats.numbers = {1, 2, 3};
    // Number 2 draws the same hat as 1, and 3 asks for one that draws nothing, so both kinds of
    // fault are provoked. The capture copies the old `show` before the assignment replaces it.
    hats.show = [show = hats.show](Clip& cell, int number, bool alone) {
        show(cell, number == 3 ? 999 : 1, alone);
    };
    EXPECT_THAT(faultsOf(hats, inItsFraming(*this)), testing::ElementsAre("2 is like 1", "3 is blank"));
}

// A small mouth and the same with a fang inside are told apart in the figure's framing, not on a tile.
TEST_F(Drawings, AMouthThatDiffersByAToothIsFoundOnATile) {
    SheetFamily mouths = family("mouth");
    mouths.numbers = {1, 2};
    mouths.show = [show = mouths.show](Clip& cell, int number, bool alone) {
        // Both are mouth 11, so the fang is their only difference.
        show(cell, 11, alone);
        if (number == 2) {
            cell.add<Picture>("", "mouth/inside/fang", Point{0, -167}).setScale(0.5, 0.4);
        }
    };
    EXPECT_THAT(faultsOf(mouths, inItsFraming(*this)), testing::IsEmpty());
    EXPECT_THAT(faultsOf(mouths, asATile(*this, infoOf(Part::mouth).tile)),
                testing::ElementsAre("2 is like 1"));
}

}  // namespace
}  // namespace marovelle

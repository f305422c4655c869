// Renders every numbered drawing and looks for missing, blank and repeated ones.

#include <gmock/gmock.h>

#include <numeric>

#include "figure/parts.h"
#include "sheets/sheet.h"
#include "stage/table.h"

namespace marovelle {
namespace {

struct Sample {
    int number;
    QImage image;
    int drawnPixels = 0;
};

std::span<const QRgb> pixelsOf(const QImage& image) {
    return {reinterpret_cast<const QRgb*>(image.constBits()),
            static_cast<std::size_t>(image.width() * image.height())};
}

bool differ(QRgb a, QRgb b) {
    constexpr int noticeable = 20;
    return a != b && std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                               std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))}) > noticeable;
}

// Less than a fourteenth of what they draw differs.
bool alike(const Sample& one, const Sample& other) {
    int allowed = std::max(one.drawnPixels, other.drawnPixels) / 14;
    return std::ranges::equal(pixelsOf(one.image), pixelsOf(other.image),
                              [&](QRgb a, QRgb b) { return !differ(a, b) || --allowed >= 0; });
}

std::vector<std::string> faultsOf(Offscreen& offscreen, const SheetFamily& family) {
    std::vector<std::string> faults;
    std::vector<Sample> seen;
    for (const int number : family.numbers) {
        Sample sample{number, singlePicture(offscreen, family, number, 128)};
        sample.drawnPixels = static_cast<int>(
            std::ranges::count_if(pixelsOf(sample.image), [](QRgb pixel) { return qAlpha(pixel) != 0; }));
        const auto twin =
            std::ranges::find_if(seen, [&](const Sample& other) { return alike(sample, other); });
        if (sample.drawnPixels == 0) {
            faults.push_back(std::to_string(number) + " is blank");
        } else if (twin != seen.end() && family.title(number).find("maze") == std::string::npos) {
            faults.push_back(std::to_string(number) + " is like " + std::to_string(twin->number));
        }
        seen.push_back(std::move(sample));
    }
    return faults;
}

struct Drawings : testing::Test, Offscreen {
    Clip& root = stage.makeRoot();
    std::vector<SheetFamily> families = sheetFamilies(*this);

    SheetFamily family(std::string_view name) {
        return *std::ranges::find(families, name, &SheetFamily::name);
    }

    void expectSound(std::string_view name, const std::vector<int>& numbers) {
        EXPECT_EQ(family(name).numbers, numbers) << name;
        EXPECT_THAT(faultsOf(*this, family(name)), testing::IsEmpty()) << name;
        EXPECT_FALSE(messages.any());
    }
};

TEST_F(Drawings, EveryNumberOfEveryPartHasItsOwn) {
    for (const PartInfo& info : allParts()) {
        expectSound(info.name, info.numbers());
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
        numbers.push_back(location.integer(locations.columns().front()));
    }
    expectSound("location", numbers);
}

TEST_F(Drawings, ABlankOrRepeatedOneWouldBeFound) {
    SheetFamily hats = family("hat");
    hats.numbers = {1, 2, 3};
    hats.show = [show = hats.show](Clip& cell, int number, bool alone) {
        show(cell, number == 3 ? 999 : 1, alone);
    };
    EXPECT_THAT(faultsOf(*this, hats), testing::ElementsAre("2 is like 1", "3 is blank"));
}

}  // namespace
}  // namespace marovelle

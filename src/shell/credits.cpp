/*
 * Lays out two pages on separate frames of one clip: a main page of credits read from a table, and
 * a grid of cast members with their portraits. Buttons on the pages switch between those frames.
 * Both pages gather their link buttons while they are being built and then hand them to one
 * confirm panel, which is added last and pairs each button with the name of a setting.
 */
#include "shell/credits.h"

#include "figure/portrait.h"
#include "presets/presets.h"
#include "shell/link_confirm.h"
#include "stage/table.h"
#include "stage/text.h"
#include "widgets/layout.h"

namespace marovelle {
namespace {

constexpr int listFrame = 3;
constexpr int listedCast = 35;
// The second button of this entry is drawn dimmed and is not handed to the confirm.
constexpr int entryWithOneLink = 6;

// Link buttons wait here until the confirm that serves them has been added in front of everything else.
class Links {
public:
    // Makes the button at once but puts off its link, noting the button's address and its setting
    // for addConfirm. The parent clip keeps the button, so it must outlast that call.
    void add(Clip& parent, std::string name, const Rect& box, std::string icon, std::string setting) {
        auto& button =
            parent.add<Button>(std::move(name), box, ButtonLook{.icon = std::move(icon), .radius = 8});
        waiting_.emplace_back(&button, std::move(setting));
    }

    // Call this once, after everything else on the page has been added; a child added later would
    // lie in front of the confirm.
    void addConfirm(Clip& page) const {
        auto& confirmgo = page.add<LinkConfirm>("confirmgo");
        for (const auto& [button, setting] : waiting_) {
            confirmgo.serve(*button, setting);
        }
    }

private:
    std::vector<std::pair<Button*, std::string>> waiting_;
};

class MusicCredits : public Dialog {
public:
    explicit MusicCredits(Place place)
        : Dialog(std::move(place),
                 {.box = centred(480, 280), .title = "Music", .icon = "music", .closeButton = ""}) {
        add<TextField>(
            "", Rect{215, 168, 420, 146}, theme::paragraph(17),
            "All sixteen tunes and every sound were composed for Marovelle. They are written as ABC "
            "scores and played by abcMIDI and FluidSynth on the FluidR3Mono sound font, then mixed with "
            "SoX.");
        // The look's own click is switched off because the release handler plays the closing sound
        // itself.
        add<Button>("closebt", Rect{345, 326, 160, 46},
                    ButtonLook{"close", "Close", theme::pink, Click::none})
            .on(Event::release, [this] {
                playClick(root, Click::close);
                close();
            });
    }
};

class MainPage : public Dialog {
public:
    explicit MainPage(Place place)
        : Dialog(std::move(place), {.box = centred(780, 464), .title = "Credits", .icon = "heart"}) {
        const Table credits = Table::load("shell/credits.tsv", root.device.assets, root.device.messages);
        int number = 0;
        for (const Table::Row& credit : credits.rows()) {
            // Cells count from 1, and two columns of five rows give ten places, so an eleventh
            // credit needs a larger grid.
            addCredit(Grid{{47, 76, 756, 336}, 2, 5, 8}.cell(++number), credit);
        }
        add<Button>("npclistbt", Rect{433, 424, 220, 44}, ButtonLook{"people", "The cast"},
                    [this] { parent()->stopAt(listFrame); });
        auto& musicbt = add<Button>("musicbt", Rect{197, 424, 220, 44}, ButtonLook{"music", "Music"});
        auto& musicgo = add<Panel<MusicCredits>>("musicgo");
        musicbt.onPress([&musicgo] { musicgo.open(); });
        links_.addConfirm(*this);
    }

private:
    void addCredit(const Rect& box, const Table::Row& credit) {
        constexpr double pitch = 40;
        const auto icons = words(credit.text("links"));
        // The icons are packed against the right edge and the text gets what remains. With a right
        // edge at 400 and two icons, x starts at 400 - 4 - 80 = 316, and the buttons stand at 316
        // and 356, 35 wide.
        double x = box.right() - 4 - pitch * static_cast<double>(icons.size());
        add<Shape>("", theme::well(box));
        add<TextField>("", Rect{box.x + 12, box.y + 6, x - box.x - 14, 26}, theme::label(18, Align::start),
                       credit.text("name"));
        add<TextField>("", Rect{box.x + 12, box.y + 32, x - box.x - 14, 22},
                       theme::label(14, Align::start, theme::dusk), credit.text("role"));
        for (const std::string_view icon : icons) {
            // The count runs on across credits and is not reset for a new row. If the first credit
            // has two links, the second credit's first link becomes socialbt3 with setting
            // socialsite3, so reordering rows or links changes which setting a link uses.
            const std::string number = std::to_string(++linkCount_);
            links_.add(*this, "socialbt" + number, {x, box.centre().y - 19, pitch - 5, 36}, std::string(icon),
                       "socialsite" + number);
            x += pitch;
        }
    }

    Links links_;
    int linkCount_ = 0;
};

class CastPage : public Dialog {
public:
    explicit CastPage(Place place)
        : Dialog(std::move(place), {.box = centred(830, 484),
                                    .title = "Starring, from all over Razo",
                                    .icon = "people",
                                    .closeButton = "closebt2"}) {
        const Table cast = Table::load("town/cast.tsv", root.device.assets, root.device.messages);
        // Each portrait wants its hat at once, to tuck the hair under: they are all read on spare cores while
        // the first are made.
        std::vector<std::string> hats;
        for (int entry = 1; entry <= listedCast; ++entry) {
            // An entry number missing from the table is passed over in both loops, which leaves
            // its cell empty and moves no other entry.
            if (const Table::Row* person = cast.find(entry)) {
                const int hat = presetLook(stage(), person->integer("preset"))[Attribute::hat].integer();
                hats.push_back("hat/" + std::to_string(hat));
            }
        }
        root.device.artwork.readSoon(hats);
        for (int entry = 1; entry <= listedCast; ++entry) {
            if (const Table::Row* person = cast.find(entry)) {
                addEntry(entry, *person);
            }
        }
        links_.addConfirm(*this);
    }

protected:
    // Leaving the cast list goes back to the main page rather than closing the credits.
    void dismiss() override { parent()->stopAt(openFrame); }

private:
    void addEntry(int entry, const Table::Row& person) {
        const std::string number = std::to_string(entry);
        // Five columns of seven rows make exactly the 35 cells that listedCast needs; change the
        // two together.
        const Rect box = Grid{body(), 5, 7, 4}.cell(entry);
        // The portrait is a square as wide as the cell is high, and the name takes the rest. In a
        // cell 160 by 60, the name starts 66 from the left and is 90 wide, which leaves a margin
        // of 4.
        const Rect beside{box.x + box.height + 6, box.y + 2, box.width - box.height - 10, 21};
        const Grid buttons{{beside.x, beside.bottom() + 1, 84, 26}, 2};
        // Each entry has its own named clip, so the button names bt1 and bt2 can repeat from row
        // to row.
        Clip& row = add("socialbts" + number);
        row.add<Shape>("", theme::well(box));
        row.add<Portrait>("", Rect{box.x, box.y, box.height, box.height}, 12)
            .dress(presetLook(stage(), person.integer("preset")));
        row.add<TextField>("", beside, theme::label(15, Align::start), person.text("name"));
        links_.add(row, "bt1", buttons.cell(1), "globe", "socialsite1x" + number);
        if (entry == entryWithOneLink) {
            row.add<Button>("bt2", buttons.cell(2), ButtonLook{.icon = "video", .radius = 8}).dim();
        } else {
            links_.add(row, "bt2", buttons.cell(2), "video", "socialsite2x" + number);
        }
    }

    Links links_;
};

}  // namespace

Credits::Credits(Place where) : GameClip(std::move(where)) {
    place<MainPage>(openFrame, openFrame, "");
    place<CastPage>(listFrame, listFrame, "");
}

}  // namespace marovelle

/*
 * Offers a key button on the closed frame that opens a dialog for changing the game's totals
 * directly. Stepper rows add or take away a fixed amount through one callback that receives 1 or
 * -1, and a block of preset buttons gives every character the same friendship points. The changes
 * are written straight to the root's shared state, after which the displays that depend on them
 * are refreshed where needed.
 */
#include "shell/developer_panel.h"

#include "shell/top_bar.h"
#include "state/levels.h"
#include "widgets/dialog.h"
#include "widgets/layout.h"

namespace marovelle {
namespace {

constexpr int maxchar = 108;
constexpr int lastItemStepped = 130;

struct FriendshipPreset {
    // This is just the caption on the button; the points are what gets stored.
    int level;
    int points;
};
constexpr FriendshipPreset friendshipPresets[] = {{1, 0},      {2, 100},     {3, 300},      {5, 1500},
                                                  {10, 51100}, {15, 851100}, {19, 4000000}, {20, 4101100}};

class Controls : public Dialog {
public:
    explicit Controls(Place place)
        : Dialog(
              std::move(place),
              {.box = centred(460, 340), .title = "Developer", .icon = "key", .closeClick = Click::normal}) {
        addStepper(1, "1,000 gems", [this](int sign) {
            root.o1 += 1000 * sign;
            updatetop(root);
        });
        addStepper(2, "50 stamina", [this](int sign) {
            root.staminax += 50 * sign;
            updatetop(root);
        });
        addStepper(3, "One of each prize", [this](int sign) {
            // Counting starts at 1, so slot 0 of the prize counts is left alone.
            for (int item = 1; item <= lastItemStepped; ++item) {
                root.c[item] += sign;
            }
        });
        int number = 0;
        for (const FriendshipPreset& preset : friendshipPresets) {
            ++number;
            // Rows 4 and 5 are joined and split into four columns by two, which fits the eight
            // presets. The fifth preset gets cell 5 and the name levelbt5, though its caption
            // reads 10.
            add<Button>("levelbt" + std::to_string(number),
                        Grid{rows_.cell(4).united(rows_.cell(5)), 4, 2}.cell(number),
                        ButtonLook{"heart", std::to_string(preset.level)},
                        [this, &preset] { befriendAll(preset.points); });
        }
    }

private:
    void addStepper(int row, const std::string& caption, const std::function<void(int)>& step) {
        const Grid cells{rows_.cell(row), 4};
        add<TextField>("", cells.cell(2).united(cells.cell(3)), theme::label(), caption);
        add<Button>("downbt" + std::to_string(row), cells.cell(1), ButtonLook{"minus"}, [step] { step(-1); });
        add<Button>("upbt" + std::to_string(row), cells.cell(4), ButtonLook{"plus"}, [step] { step(1); });
    }

    void befriendAll(int points) {
        for (int npc = 1; npc <= maxchar; ++npc) {
            // The points replace what was there and are not added to it, so a lower preset also
            // takes friendship away.
            root.xp[npc] = points;
        }
        updatelevel(root);
        updatetop(root);
    }

    // It is set after the Dialog base, whose body() it needs, and before the constructor's body,
    // which places its controls by it.
    Grid rows_{body(), 1, 5, 8};
};

}  // namespace

DeveloperPanel::DeveloperPanel(Place where) : GameClip(std::move(where)) {
    place<Button>(closedFrame, closedFrame, "cheatsbt", TopBar::freeRoom.inset(125, 0), ButtonLook{"key"},
                  [this] { stopAt(openFrame); });
    place<Controls>(openFrame, openFrame, "");
}

}  // namespace marovelle

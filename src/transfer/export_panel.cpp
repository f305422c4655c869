/*
 * Draws a nine-digit code, posts the selected character under it and, when the server has stored
 * it, turns the panel to the page that shows the code. SendPage stands on openFrame and makes the
 * request; CodePage stands on codeFrame and is filled through ExportPanel::showCode. The request
 * belongs to the root, so its reply may come after the page or the panel has gone, and the handler
 * tests a Ref to each before using it. The wait between exports is kept in root.exporttimer, so it
 * outlasts the page that set it.
 */
#include "transfer/export_panel.h"

#include "figure/portrait.h"
#include "state/texts.h"
#include "transfer/home_parts.h"
#include "transfer/protocol.h"
#include "transfer/records.h"
#include "transfer/signs.h"
#include "widgets/dialog.h"
#include "widgets/layout.h"
#include "widgets/notice.h"
#include "widgets/plate.h"

namespace marovelle {
namespace {

constexpr int codeFrame = 3;
constexpr int cooldownTicks = 120;

constexpr Rect pictureBox{127, 128, 220, 290};
constexpr Rect nameBox{137, 368, 200, 40};
constexpr Rect column{359, 128, 364, 290};
// Covers the three steps but not the export button: it ends 214 below the top of the column, and
// the button's row starts at 226.
constexpr Rect progressBox{column.x, column.y, column.width, 214};
// Keeps 12 clear of progressBox at the left, right and bottom: x runs from 371 to 711 within 359
// to 723, and y from 218 to 330, where the box ends at 342.
constexpr Rect failureBox{progressBox.x + 12, progressBox.bottom() - 124, 340, 112};
const std::string progressCaption = "On its way...";

// `top` counts from the top of the column, not of the stage, so rowAt(226, 62) starts at y 354.
constexpr Rect rowAt(double top, double height) {
    return {column.x, column.y + top, column.width, height};
}

DialogLook pageLook(const std::string& title, const std::string& closeButton) {
    return {.box = centred(620, 360),
            .title = title,
            .icon = "upload",
            .closeButton = closeButton,
            .closesOn = Event::click};
}

}  // namespace

class ExportPanel::SendPage : public Dialog {
public:
    explicit SendPage(Place place) : Dialog(std::move(place), pageLook("Export a character", "cancelbt")) {
        addCharacter();
        addStep(1, "upload", "Send a copy of this character to the cloud.");
        addStep(2, "code", "You get a code with nine digits.");
        addStep(3, "people", "Anyone who has the code can import the character.");
        add<Button>("exportbt", rowAt(226, 62),
                    ButtonLook{.icon = "upload",
                               .caption = "Export and get my code",
                               .colour = theme::mint,
                               .textSize = 22,
                               .actsOn = Event::click},
                    [this] { send(); });
        // The card hides the steps while the failure is shown, and hiding exportfail brings them
        // back into view.
        exportfail.add<SkyCard>("", progressBox);
        failure_ = &exportfail.add<FailureSign>("", failureBox, "The export failed",
                                                "Check your connection, then try again.",
                                                [this] { exportfail.hide(); });
        exportfail.hide();
        // These three clips are made by the member initializers, before the constructor's body
        // adds the rest, so without raising them the steps and the button would lie over them. The
        // order of the calls matters too: the last one raised, pleasewait, ends on top.
        exportfail.raise();
        tpro.raise();
        pleasewait.raise();
    }

protected:
    void enter() override { showAtHome(root, {"bottombar", "otherbts"}, false); }

    void dismiss() override {
        close();
        showAtHome(root, {"otherbts"}, true);
    }

private:
    void addCharacter() {
        add<SkyCard>("", pictureBox);
        add<Portrait>("", Rect{nameBox.x + 6, pictureBox.y + 8, nameBox.width - 12, 240})
            .dress(root.character(root.slot));
        add<Shape>("", theme::card(nameBox, theme::white));
        TextStyle style = theme::label(19);
        style.smallestSize = 8;
        add<Plate>("", "", nameBox.inset(8, 2), style).showText(root.namex[root.slot].text());
    }

    void addStep(int step, const std::string& icon, const std::string& text) {
        // Grid cells count from 1, as the steps do.
        const Rect box = Grid{progressBox, 1, 3, 8}.cell(step);
        add<Shape>("", theme::well(box));
        add<Picture>("", "icon/" + icon, Point{box.x + 34, box.centre().y}, 1.3);
        add<TextField>("", box.inset(38, 4).moved(30, 0), theme::paragraph(17, Align::start), text);
    }

    void send() {
        // A stored export sets the timer to cooldownTicks, so a press soon afterwards finds 120
        // here and gets the notice instead of a second request.
        if (root.exporttimer < 2) {
            starttransfer();
        } else {
            pleasewait.playFrom(2);
        }
    }

    void starttransfer() {
        // A retry starts without the message of the attempt before it.
        exportfail.hide();
        tpro.stopAt(ProgressSign::waiting);
        // The owner is the root rather than this page, so closing the dialog does not drop the
        // reply. `code` is a copy because accountx may be drawn anew before the reply comes, and
        // the player must be shown the code that was posted.
        postRecord(root, "exportdravel", "The character could not be exported.",
                   characterexport(root, accountx),
                   [&root = root, panel = Ref(*host<ExportPanel>()), page = Ref(*this),
                    code = accountx](const WriteReply& reply) {
                       // The page hears first, while it is still on its frame; showCode below
                       // moves the panel on to another.
                       if (page) {
                           page->showOutcome(reply, code);
                       }
                       // Outside the test for the page, so the wait also applies when the dialog
                       // was closed before the reply came.
                       if (reply.stored) {
                           root.exporttimer = cooldownTicks;
                       }
                       if (reply.stored && panel) {
                           panel->showCode(code);
                       }
                   });
    }

    // The server may have turned the code down, as taken or as any other fault, so the next press tries
    // another.
    void showOutcome(const WriteReply& reply, int code) {
        tpro.stopAt(ProgressSign::idle);
        if (!reply.stored) {
            failure_->explain(reply.why);
            exportfail.show();
            // Replaces the code only if it is still the one that failed. If two sends went out
            // under the same code and both fail, the first reply draws a new one and the second
            // leaves that alone.
            if (code == accountx) {
                accountx = drawCode(root);
            }
        }
    }

    static int drawCode(GameRoot& root) {
        // Starting at lowestCode keeps out a leading zero, which would be lost when the code is
        // handled as an int. highestCode itself is not drawn.
        return root.device.secureRandom.between(lowestCode, highestCode - 1);
    }

    int accountx = drawCode(root);
    ProgressSign& tpro = add<ProgressSign>("tpro", progressBox, progressCaption);
    Clip& exportfail = add("exportfail");
    FailureSign* failure_ = nullptr;
    Notice& pleasewait = add<Notice>("pleasewait", "clock", "Please wait a moment");
};

// Built without a code; showCode must follow once the panel stands on this page's frame.
class ExportPanel::CodePage : public Dialog {
public:
    explicit CodePage(Place place)
        : Dialog(std::move(place), pageLook("Your character is ready", "closebt")) {
        add<SkyCard>("", pictureBox);
        add<Picture>("", "transfer/delivered", pictureBox.centre());
        // The rows share the column's 290: the card takes 0 to 102 with this caption and the code
        // on it, the advice 112 to 174, the line on sharing 186 to 210, and the links 216 to 288.
        add<TextField>("", rowAt(8, 24), theme::label(16, Align::centre, theme::mist), "The code");
        add<Picture>("", "transfer/notebook", Point{column.x + 24, column.y + 143});
        add<TextField>("", rowAt(112, 62).inset(28, 0).moved(26, 0), theme::paragraph(16, Align::start),
                       "Write it down! Type it under Import on any device, or give it to a friend.");
        add<TextField>("", rowAt(186, 24), theme::label(15, Align::centre, theme::dusk),
                       "Places to share it. Ask a grown-up first.");
        addLink(1, "list", "Forum");
        addLink(2, "people", "Fan group");
        addLink(3, "chat", "Chat");
        add<ProgressSign>("tpro", progressBox, progressCaption);
    }

    void showCode(int code) { showid.setText(addComma(code)); }

protected:
    void dismiss() override {
        close();
        showAtHome(root, {"otherbts", "char"}, true);
    }

private:
    void addLink(int link, const std::string& icon, const std::string& caption) {
        const std::string number = std::to_string(link);
        auto& button = add<Button>(
            "linkbt" + number, Grid{rowAt(216, 72), 3, 1, 8}.cell(link),
            ButtonLook{.icon = icon, .caption = caption, .stacked = true, .actsOn = Event::click});
        const std::string address = root.device.settings.text("exportlink" + number);
        // A link without an address in the settings keeps its place in the row but is dimmed and
        // gets no click handler.
        if (address.empty()) {
            button.dim();
        } else {
            // The address is captured by value, since the local string is gone by the time of the
            // click.
            button.on(Event::click, [this, address] { root.device.system.openLink(address); });
        }
    }

    // As member initializers, the card and then the code are added before the constructor's body
    // runs, so the caption added there lies over the card.
    Shape& display_ = add<Shape>("", theme::card(rowAt(0, 102), theme::plum));
    TextField& showid = add<TextField>("showid", rowAt(32, 60), theme::label(44, Align::centre, theme::sun));
};

ExportPanel::ExportPanel(Place where)
    : GameClip(std::move(where)), codePage_(place<CodePage>(codeFrame, codeFrame, "")) {
    place<SendPage>(openFrame, openFrame, "");
}

void ExportPanel::showCode(int code) {
    // The frame changes first because codePage_ is placed on codeFrame alone.
    stopAt(codeFrame);
    codePage_->showCode(code);
}

}  // namespace marovelle

/*
 * Uploads the player's account, and shows its number, its password and how the upload went. A
 * click goes from the page's send() to startupload(), which counts the attempt and posts the
 * record; the reply comes back through showOutcome() on the panel and then on the page. `o21`
 * counts the uploads and `transferonce` marks one made in this run, and mayUpload() reads both.
 * The callback changes the game through the root, so the new password is kept even if the panel
 * has gone.
 */
#include "transfer/upload_panel.h"

#include "state/saving.h"
#include "state/texts.h"
#include "transfer/password_box.h"
#include "transfer/protocol.h"
#include "transfer/records.h"
#include "transfer/signs.h"
#include "transfer/upload_status.h"
#include "widgets/dialog.h"

namespace marovelle {
namespace {

constexpr int uploadsAllowed = 50;
constexpr int accountFrame = 3;

constexpr Rect skyBox{87, 103, 260, 340};
constexpr Rect noteBox{97, 333, 240, 100};
constexpr Rect numberBox{359, 103, 404, 84};
constexpr Rect passwordBox{359, 197, 404, PasswordBox::height};
constexpr Rect adviceBox{409, 293, 350, 46};
constexpr Rect sendBox{421, 348, 280, 58};
constexpr Rect attemptsBox{359, 415, 404, 26};

bool mayUpload(const GameRoot& root) {
    return root.o21 < uploadsAllowed && root.transferonce == Flag::off;
}

// After 3 uploads this says 47/50. At 50 or more it takes the other text, so the number shown
// never falls below 1.
std::string remainingText(const Value& uploads) {
    return uploads < uploadsAllowed
               ? "Transfers remaining: " + std::to_string(uploadsAllowed - uploads.integer()) + "/" +
                     std::to_string(uploadsAllowed)
               : "No Transfers Remaining";
}

}  // namespace

class UploadPanel::Page : public Dialog {
public:
    explicit Page(Place place)
        : Dialog(std::move(place), {.box = centred(700, 410),
                                    .title = "Transfer data",
                                    .icon = "upload",
                                    .closesOn = Event::click}) {
        add<TextField>("", Rect{numberBox.x, numberBox.y + 6, numberBox.width, 22},
                       theme::label(15, Align::centre, theme::mist), "Your account number");
        add<Picture>("", "transfer/notebook", Point{adviceBox.x - 26, adviceBox.centre().y});
        add<TextField>("", adviceBox, theme::paragraph(14, Align::start),
                       "Write both down and keep them secret. You need them to get your game back.");

        attempts.setText(remainingText(root.o21));
        // After an upload in this run, the status explains why the button is closed and the count
        // is hidden. When only the limit stands in the way, the count stays and says that none
        // remain.
        if (root.transferonce == Flag::on) {
            transfer.stopAt(UploadStatus::used);
            attempts.hide();
        }
        if (!mayUpload(root)) {
            closeUploading();
        }
    }

    void showStoredPassword() { password_.setText(root.passx.text()); }

    void showOutcome(const WriteReply& reply) {
        tpro.stopAt(ProgressSign::idle);
        attempts.hide();
        numx.setVisible(reply.stored);
        if (reply.stored) {
            transfer.celebrate();
            showStoredPassword();
        } else {
            transfer.fail(reply.why, reply.laterMayWork);
        }
    }

private:
    void send() {
        // Dimming the button is not what stops a second click: startupload() sets `transferonce`,
        // and this test then turns the click away.
        if (!mayUpload(root)) {
            return;
        }
        playClick(root);
        // This comes before anything is counted, so a click without a password uses up no upload
        // and leaves the button open.
        if (password_.text().empty()) {
            transfer.askForPassword();  // an account without one would be open to anybody
            return;
        }
        tpro.stopAt(ProgressSign::waiting);
        closeUploading();
        host<UploadPanel>()->startupload(password_.text());
    }

    void closeUploading() {
        transfer.hideTapHint();
        transferbt.dim();
    }

    // Members are built in this order, ahead of the constructor's body. So the cards come before
    // the words that lie on them, and the progress sign comes after the status whose note it
    // covers.
    SkyCard& sky_ = add<SkyCard>("", skyBox);
    Shape& display_ = add<Shape>("", theme::card(numberBox, theme::plum));
    TextField& numx = add<TextField>("numx", numberBox.inset(10, 17).moved(0, 10),
                                     theme::label(36, Align::centre, theme::sun), addComma(root.accountx));
    PasswordBox& password_ = add<PasswordBox>("", passwordBox, Event::click);
    TextField& attempts =
        add<TextField>("attempts", attemptsBox, theme::label(16, Align::centre, theme::dusk));
    Button& transferbt = add<Button>("transferbt", sendBox,
                                     ButtonLook{.icon = "upload",
                                                .caption = "Upload my game",
                                                .colour = theme::mint,
                                                .click = Click::none,
                                                .textSize = 22,
                                                .actsOn = Event::click},
                                     [this] { send(); });
    UploadStatus& transfer = add<UploadStatus>("transfer", Point{skyBox.centre().x, 212}, noteBox,
                                               Point{sendBox.right() - 16, sendBox.centre().y + 8});
    ProgressSign& tpro = add<ProgressSign>("tpro", noteBox, "On its way...");
};

// One page spans both frames, so going on from the first to the second keeps the page and the
// outcome it shows.
UploadPanel::UploadPanel(Place where)
    : GameClip(std::move(where)), page_(place<Page>(openFrame, accountFrame, "")) {
    script(openFrame, [this] {
        if (root.o21 >= 1) {
            stopAt(accountFrame);
        }
    });
    script(accountFrame, [this] { page_->showStoredPassword(); });
}

// The request is the root's, because the server has the new password even if the player walks away.
void UploadPanel::startupload(const std::string& password) {
    // Both are set before the reply is known, so a failed attempt also uses up one of the fifty
    // and this run's turn.
    root.o21 += 1;
    root.transferonce = Flag::on;
    postRecord(
        root, "dravelregister", "Your game could not be uploaded.", transferupload(root, password),
        [&root = root, name = name(), account = root.accountx.text(), password](const WriteReply& reply) {
            if (root.accountx.text() != account) {
                return;  // the player has started over, or restored another account
            }
            // Only now does the new password replace the old one, so after a failed upload the
            // game still holds the password it had.
            if (reply.stored) {
                root.passx = password;
                savex(root);
            }
            if (auto* panel = root.find<UploadPanel>(name)) {
                panel->showOutcome(reply);
            }
        });
}

void UploadPanel::showOutcome(const WriteReply& reply) {
    if (page_) {
        page_->showOutcome(reply);
        // A first upload that is stored moves from frame 2 to 3, whose script fills in the
        // password; a failed one stays on the frame it was on.
        stopAt(reply.stored ? accountFrame : frame());
    }
}

}  // namespace marovelle

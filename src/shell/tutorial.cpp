/*
 * Runs the tutorial as one timeline whose frame decides what is seen. The entrance plays first,
 * then a single book serves all the pages. The arrows only move the frame, through
 * Tutorial::showPage; arrange turns the frame back into a progress or a page number and hands it
 * to the entrance or the book. Both closing buttons end in finish, which pays once.
 */
#include "shell/tutorial.h"

#include "shell/illustration.h"
#include "shell/top_bar.h"
#include "stage/animation.h"
#include "stage/table.h"
#include "state/saving.h"
#include "widgets/dialog.h"
#include "widgets/pager.h"

namespace marovelle {
namespace {

constexpr int pages = 8;
constexpr int lastEntranceFrame = 30;
constexpr int reward = 200;
constexpr Rect pictureBox{86, 88, 678, 250};

// The greeting that bounces in over the first page, and has settled by frame 34.
class Greeting : public Animation {
public:
    static constexpr int settled = 34;

    explicit Greeting(Place place) : Animation(std::move(place), settled) {
        moveTo(pictureBox.centre() + Point{0, -40});
        auto& logo = add<Picture>("", "logo/whole");
        animate([&](int frame) {
            logo.setScale(0.3 + 0.4 * overshoot(progress(frame, 2, 14)));
            // The second factor shrinks the sway to nothing by the settled frame, so the logo
            // comes to rest upright.
            logo.setRotation(5 * wave(2 * progress(frame, 10, settled)) * (1 - progress(frame, 10, settled)));
        });
        restOn(settled);
    }
};

}  // namespace

class Tutorial::Entrance : public Clip {
public:
    using Clip::Clip;

    void showProgress(double done) {
        // Three phases share one progress: the blocker is full at a third, the book has risen from
        // 600, below the stage, to 250 at a half, and from 0.7 on its scale grows from 4 to 9. The
        // two limits hold the first phases at their end, where 3 * done would run on to 3.
        blocker_.setAlpha(easeOut(std::min(1.0, 3 * done)));
        book_.moveTo(425, 600 - 350 * overshoot(std::min(1.0, 2 * done)));
        book_.setRotation(8 * wave(2 * done));
        book_.setScale(4 + 5 * easeIn(progress(done, 0.7, 1)));
    }

private:
    Blocker& blocker_ = add<Blocker>("");
    Picture& book_ = add<Picture>("", "icon/book");
};

class Tutorial::Book : public Dialog {
public:
    Book(Place place, Tutorial* tutorial)
        : Dialog(std::move(place),
                 {.box = centred(710, 446), .title = "", .icon = "book", .closeButton = ""}),
          words_(Table::load("shell/tutorial.tsv", root.device.assets, root.device.messages)),
          pager_(add<Pager>("", Rect{325, 418, 200, 42},
                            [this, tutorial](int step) { tutorial->showPage(pagenum + step); })),
          gemsbt(add<Button>("gemsbt", Rect{584, 418, 180, 42},
                             ButtonLook{"gem", "Claim 200", theme::mint, Click::none}, [this, tutorial] {
                                 // The button is only dimmed on the earlier pages and can still be
                                 // pressed, so the page is tested here. It has Click::none and
                                 // plays its click itself, which keeps a press before the last
                                 // page silent.
                                 if (pagenum == pages) {
                                     playClick(root);
                                     tutorial->finish();
                                 }
                             })) {
        add<Button>("skipbt", Rect{668, 32, 100, 34}, ButtonLook{"skip", "Skip", theme::pink, Click::close},
                    [tutorial] { tutorial->finish(); });
        add<Shape>("", theme::card(pictureBox, noColour));
        sb.playFrom(2);
    }

    void show(int page) {
        if (page != 1) {
            // Ends the bounce as soon as another page is shown, so that coming back to page 1
            // finds the greeting at rest.
            sb.stopAt(Greeting::settled);
        }
        pagenum = page;
        sb.setVisible(page == 1);
        picture_.showPage(page);
        pager_.showPage(page, pages);
        // The arrows don't go round, so the one that would lead nowhere looks so.
        pager_.previous.setEnabled(page != 1);
        pager_.next.setEnabled(page != pages);
        gemsbt.face().setAlpha(page == pages ? 1 : 0.4);
        // A page without a row keeps the title and text of the page before.
        if (const Table::Row* row = words_.find(page)) {
            setTitle(row->text("title"));
            text_.setText(row->text("text"));
        }
    }

private:
    int pagenum = 1;
    Table words_;
    // Created in the order of declaration, so the picture goes in before the greeting that lies
    // over it.
    Illustration& picture_ = add<Illustration>("", pictureBox);
    Greeting& sb = add<Greeting>("sb");
    TextField& text_ = add<TextField>("", Rect{96, 344, 658, 68}, theme::paragraph(17));
    Pager& pager_;
    Button& gemsbt;
};

Tutorial::Tutorial(Place where) : GameClip(std::move(where)) {
    setLength(lastEntranceFrame + pages);
    // An entrance started at frame 2 runs on by itself and halts at frame 31, the first page.
    restOn(lastEntranceFrame + 1);
    entrance_ = place<Entrance>(2, lastEntranceFrame, "");
    book_ = place<Book>(lastEntranceFrame + 1, lastEntranceFrame + pages, "", this);
}

void Tutorial::showPage(int page) {
    // Page 0 becomes frame 31 and page 9 becomes frame 38. Without the limits page 0 would fall on
    // frame 30, back in the entrance.
    stopAt(lastEntranceFrame + std::clamp(page, 1, pages));
}

void Tutorial::arrange() {
    if (entrance_) {
        entrance_->showProgress(progress(frame(), 1, lastEntranceFrame));
    }
    if (book_) {
        book_->show(frame() - lastEntranceFrame);
    }
}

void Tutorial::finish() {
    // The flag is set before the save, so a tutorial opened again later pays nothing and just
    // closes.
    if (root.tutorial != Flag::on) {
        root.tutorial = Flag::on;
        root.o1 += reward;
        updatetop(root);
        savex(root);
    }
    stopAt(closedFrame);
}

}  // namespace marovelle

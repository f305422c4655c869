/*
 * Turns instance names into taps and typing, and refuses what a player could not do. The plain
 * moves act at once or throw, while the waiting ones tick the session until their condition holds
 * or the longest wait is over. Going home strings both kinds together and reads the game's own
 * fields to decide which stages are still ahead.
 */
#include "replay/moves.h"

#include "replay/failure.h"
#include "replay/finder.h"
#include "replay/session.h"
#include "stage/text_field.h"
#include "state/screen.h"

namespace marovelle {
namespace {

void tickUntil(Session& session, const std::string& what, const std::function<bool()>& reached) {
    // Tests before each tick, so a condition that already holds costs no frame, and one that comes
    // true on the last frame still counts.
    for (int frames = 0; !reached(); ++frames) {
        if (frames == longestWait) {
            throw StepFailure(what, "none in " + std::to_string(longestWait) + " frames");
        }
        session.tick();
    }
}

bool canTap(Session& session, const std::string& path) {
    const Clip* clip = findClip(session.stage().root(), path);
    return clip != nullptr && clip->shown() && tapPoint(*clip);
}

void tapWhenReady(Session& session, const std::string& path) {
    tickUntil(session, "a chance to tap " + path, [&] { return canTap(session, path); });
    tap(session, path);
}

}  // namespace

Clip& clipNamed(Session& session, const std::string& path) {
    Clip* clip = findClip(session.stage().root(), path);
    if (clip == nullptr) {
        throw StepFailure("a clip " + path, "none");
    }
    return *clip;
}

void tap(Session& session, const std::string& path) {
    const Clip& clip = clipNamed(session, path);
    const std::string wanted = "to tap " + pathOf(clip);
    const Rect box = clip.stageBounds();
    // The tests run from the plainest cause to the least plain, so the failure names the first one
    // that applies.
    if (!clip.shown()) {
        throw StepFailure(wanted, "it hidden");
    }
    if (!box.overlaps(stageRect)) {
        throw StepFailure(wanted, box.empty() ? "it empty" : "it off stage");
    }
    const auto point = tapPoint(clip);
    if (!point) {
        // Names the clip that takes a finger at the middle of the part on stage.
        const Clip& taker = session.stage().clipAt(box.intersected(stageRect).centre());
        throw StepFailure(wanted, "it covered: a finger hits " + pathOf(taker));
    }
    session.tap(*point);
}

void type(Session& session, const std::string& path, const std::string& text) {
    Clip& clip = clipNamed(session, path);
    for (Clip* inside : shownClips(clip)) {
        auto* field = dynamic_cast<TextField*>(inside);
        // shownClips() tests visibility only from this clip downward, so the field itself is asked
        // as well.
        if (field != nullptr && field->editable() && field->shown()) {
            session.type(*field, text);
            return;
        }
    }
    throw StepFailure("an input field at " + pathOf(clip), clip.shown() ? "none" : "it hidden");
}

void goHome(Session& session) {
    const GameRoot& root = session.root();
    // The opening is tapped only if that is possible right now. If not, the wait for touchx below
    // covers the time it takes.
    if (root.mapx == Screen::boot && canTap(session, "opening")) {
        tap(session, "opening");
    }
    // Already at home, the function goes straight on to the tutorial and the fade.
    if (root.mapx != Screen::home) {
        tapWhenReady(session, "touchx");
        if (root.checkterms == Flag::off) {
            tapWhenReady(session, "termsopen.agreebt");
            tapWhenReady(session, "termsopen.continuebt");
        }
        tickUntil(session, "an arrival at home", [&] { return root.mapx == Screen::home; });
    }
    if (root.tutorial == Flag::off) {
        constexpr int firstPage = 31;
        tickUntil(session, "a first page of the tutorial",
                  [&] { return clipNamed(session, "tutorialgo").frame() >= firstPage; });
        tapWhenReady(session, "tutorialgo.skipbt");
    }
    tickUntil(session, "an end to the screen's fade", [&] {
        const Clip* fade = findClip(session.stage().root(), "fademe");
        // A missing fade counts as finished.
        return fade == nullptr || !fade->playing();
    });
}

}  // namespace marovelle

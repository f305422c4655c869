#pragma once
// The cloud on the upload panel and what it has to say: ready, used for this run, or failed.

#include "stage/picture.h"
#include "stage/text_field.h"

namespace marovelle {

class UploadStatus : public Clip {
public:
    static constexpr int ready = 1;
    static constexpr int used = 2;
    static constexpr int failed = 3;

    // The words go into `note`, under the cloud; the tap hint points at `target`.
    UploadStatus(Place where, Point cloud, const Rect& note, Point target);

    void hideTapHint();

    // Stays `ready`, and says that the upload waits for a password.
    void askForPassword();

    // Goes to `used`, with the news that the upload has just arrived.
    void celebrate();

    // Goes to `failed`, and says why, and to try again next time where that may help.
    void fail(const std::string& why, bool laterMayWork = true);

protected:
    void arrange() override;

private:
    void say(const std::string& art, const std::string& heading, const std::string& text);

    Picture& cloud_;
    TextField* heading_ = nullptr;
    TextField* text_ = nullptr;
    Ref<Picture> tapper;
    std::string why_;
    bool laterMayWork_ = true;
};

}  // namespace marovelle

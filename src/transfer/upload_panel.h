#pragma once
// Sends the account to the server under its number and a password: once a run, and fifty times in all. It
// opens on frame 2 and goes on to frame 3, which fills in the stored password, if there has been an upload.

#include "state/game_root.h"

namespace marovelle {

struct WriteReply;

class UploadPanel : public GameClip {
public:
    explicit UploadPanel(Place where);

private:
    class Page;

    void startupload(const std::string& password);
    void showOutcome(const WriteReply& reply);

    Ref<Page> page_;
};

}  // namespace marovelle

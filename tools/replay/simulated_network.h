#pragma once
// Real HTTPS on the simulated clock. A tick waits for the requests under way, and the game hears each reply a
// fixed number of ticks after asking, so a run repeats exactly however fast the server is.

#include <list>

#include "platform/https_network.h"

namespace marovelle {

class SimulatedNetwork : public Network {
public:
    // `settingsFile` as for HttpsNetwork.
    SimulatedNetwork(const Settings& settings, Messages& messages,
                     const std::filesystem::path& settingsFile = standardSettingsFile())
        : https_(settings, messages, replyPatience, settingsFile) {}

    void post(const std::string& address, const Form& form, std::function<void(Reply)> done) override;

    // Delivers the replies that fall due. Call it between the stage's ticks.
    void tick();

private:
    struct Request {
        std::function<void(Reply)> done;
        int age = 0;  // in ticks
        bool answered = false;
        bool silent = false;
        Reply reply = {};  // until an answer comes, that none came
    };

    HttpsNetwork https_;
    std::list<std::shared_ptr<Request>> requests_;
};

}  // namespace marovelle

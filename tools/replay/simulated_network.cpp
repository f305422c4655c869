#include "replay/simulated_network.h"

#include "platform/event_wait.h"
#include "stage/stage.h"

namespace marovelle {
namespace {

constexpr int ticksToReply = 3;
constexpr int ticksToGiveUp = replyPatience.count() * ticksPerSecond;

// A peer that says nothing for this long in real time counts as silent for good.
constexpr std::chrono::seconds realPatience{5};

}  // namespace

void SimulatedNetwork::post(const std::string& address, const Form& form, std::function<void(Reply)> done) {
    const auto request = requests_.emplace_back(std::make_shared<Request>(
        Request{.done = std::move(done), .reply = {.failure = HttpsNetwork::silence(address)}}));
    https_.post(address, form, [request](Reply reply) {
        if (!request->silent) {
            request->answered = true;
            request->reply = std::move(reply);
        }
    });
}

void SimulatedNetwork::tick() {
    for (const auto& request : std::list(requests_)) {
        if (++request->age == 1) {
            request->silent = !waitUntil([&] { return request->answered; }, realPatience);
        }
        if (request->age == (request->silent ? ticksToGiveUp : ticksToReply)) {
            requests_.remove(request);
            request->done(request->reply);
        }
    }
}

}  // namespace marovelle

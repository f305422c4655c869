#include "handover.h"

#include <gmock/gmock.h>
#include <sys/socket.h>

#include <thread>

namespace marovelle {
namespace {

using namespace std::chrono_literals;

// A turn taken by a worker from the handover, and given back once it is done with: answered with `reply`, or,
// if that is empty, not answered, as its client had gone.
void turnTaken(Handover& handover, const std::string& reply, Clock::duration held) {
    std::array<int, 2> sockets{};
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets.data()), 0);
    close(sockets[1]);
    auto connection = std::make_unique<Connection>(sockets[0], "127.0.0.1", Clock::now());
    ASSERT_TRUE(handover.open(*connection, true));
    handover.queue(std::move(connection), Awaits::workerInTurn);
    auto job = handover.next();
    ASSERT_TRUE(job && job->request);
    EXPECT_EQ(handover.holding().turns, 1U);
    std::this_thread::sleep_for(held);
    job->request->reply = reply;
    handover.answered(std::move(job->request), true);
    EXPECT_EQ(handover.holding().turns, 0U);
}

// A turn in which no answer was worked out, as its client had gone by the time a worker came to it, says
// nothing of how long a turn takes: were it timed, a few of them would make the line seem to go many times
// faster than it does, and requests would be let in that wait in line until their deadline.
TEST(Handover, OnlyATurnInWhichAnAnswerWasWorkedOutIsTimed) {
    Handover handover(Patience{}, 1);
    turnTaken(handover, "", 0s);
    EXPECT_EQ(handover.turnTime(), std::nullopt) << "nothing is known yet of how long a turn takes";
    turnTaken(handover, "HTTP/1.1 200 OK\r\n\r\n", 200ms);
    turnTaken(handover, "", 0s);
    const auto turn = handover.turnTime();
    ASSERT_TRUE(turn);
    EXPECT_GE(*turn, 200ms) << "the turn that went unanswered was not timed";
}

}  // namespace
}  // namespace marovelle

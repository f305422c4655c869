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
    handover.answered(std::move(job->request), TlsStream::Progress::done);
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

// How long a turn is taken to be held is measured over the turns of the last few seconds, so that one slow
// turn, as a moment's load makes, moves it by its part of them and no more: were it to swing, every request
// that came just after would be answered busy as if the line had slowed.
TEST(Handover, OneSlowTurnAmongManyMovesHowLongATurnIsTakenToBeHeldByItsPartOfThem) {
    Handover handover(Patience{}, 1);
    for (int turn = 0; turn < 40; ++turn) {
        turnTaken(handover, "HTTP/1.1 200 OK\r\n\r\n", 0s);
    }
    turnTaken(handover, "HTTP/1.1 200 OK\r\n\r\n", 400ms);
    const auto turn = handover.turnTime();
    ASSERT_TRUE(turn);
    EXPECT_GE(*turn, 400ms / 41);
    EXPECT_LT(*turn, 400ms / 10) << "a fortieth of the slow turn, and the short ones";
}

// A connection of 127.0.0.1's, open and counted, answered by a route or with `status`.
std::unique_ptr<Connection> opened(Handover& handover, int status = 0) {
    std::array<int, 2> sockets{};
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets.data()), 0);
    close(sockets[1]);
    auto connection = std::make_unique<Connection>(sockets[0], "127.0.0.1", Clock::now());
    connection->status = status;
    EXPECT_TRUE(handover.open(*connection, true));
    return connection;
}

// An answer that a route works out counts toward what its client owes from when a worker takes it: until
// its size is known, the client's next request goes back to wait rather than to its second worker, which
// may answer a refusal, of a few bytes, meanwhile. Then the client owes what is left to write of it, which
// falls as the client reads.
TEST(Handover, AnAnswerCountsTowardWhatItsClientOwesFromWhenAWorkerTakesIt) {
    Handover handover(Patience{.unreadPerClient = 100}, 1);
    handover.queue(opened(handover), Awaits::worker);
    auto made = handover.next();
    ASSERT_TRUE(made && made->request);
    handover.queue(opened(handover), Awaits::worker);
    handover.queue(opened(handover, 503), Awaits::worker);
    auto refused = handover.next();
    ASSERT_TRUE(refused && refused->request);
    EXPECT_EQ(refused->request->status, 503) << "the refusal is answered beside the answer being made";
    Handover::Back back = handover.takeBack();
    ASSERT_EQ(back.sentBack.size(), 1U);
    EXPECT_TRUE(handover.owesTooMuch(*back.sentBack.front()));

    Connection& answer = *made->request;
    answer.reply = std::string(150, 'a');
    answer.unwritten = std::string_view(answer.reply).substr(50);
    handover.answered(std::move(made->request), TlsStream::Progress::waiting);
    back = handover.takeBack();
    EXPECT_THAT(back.owedLess, testing::ElementsAre("127.0.0.1"));
    EXPECT_EQ(handover.holding().owed, 100U);
    EXPECT_TRUE(handover.owesTooMuch(*refused->request));
    answer.unwritten.remove_prefix(30);
    handover.enter(answer, Awaits::answerRead);
    EXPECT_EQ(handover.holding().owed, 70U) << "it falls as the client reads";
    EXPECT_FALSE(handover.owesTooMuch(*refused->request));
    handover.release(std::move(back.unfinished.front()));
    EXPECT_EQ(handover.holding().owed, 0U);
}

}  // namespace
}  // namespace marovelle

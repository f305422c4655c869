#include "handover.h"

#include <sys/eventfd.h>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace marovelle {
namespace {

// How many workers one client's requests may have at once, so that the others' are answered beside them.
constexpr std::size_t workersForAClient = 2;
// How long a turn is taken to be held is the mean of the turns that ended within this time, so that a
// moment's load, or one slow turn, does not swing it; and of this many at most.
constexpr auto turnsLookedAt = std::chrono::seconds(10);
constexpr std::size_t turnsKept = 4096;

// Adds `amount` to a client's count, or takes it away, forgetting a client whose count comes to nothing.
void change(std::map<std::string, std::size_t>& counts, const std::string& client, std::size_t amount,
            bool in) {
    if (in) {
        counts[client] += amount;
        return;
    }
    const auto found = counts.find(client);
    found->second -= amount;
    if (found->second == 0) {
        counts.erase(found);
    }
}

}  // namespace

Handover::Handover(const Patience& patience, std::size_t turnsAtOnce)
    : patience_(patience), turnsAtOnce_(turnsAtOnce), signal_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    if (signal_ < 0) {
        throw std::runtime_error("cannot make a pipe");
    }
}

Handover::~Handover() {
    close(signal_);
}

bool Handover::open(Connection& connection, bool bounded) {
    const std::scoped_lock lock(mutex_);
    if (const auto held = openFor_.find(connection.client);
        bounded && held != openFor_.end() && held->second >= patience_.perClient) {
        return false;
    }
    enterLocked(connection, Awaits::greeting);
    return true;
}

void Handover::enter(Connection& connection, Awaits awaits) {
    const std::scoped_lock lock(mutex_);
    enterLocked(connection, awaits);
}

int Handover::enter(Connection& connection, Awaits awaits, const std::string& client) {
    const std::scoped_lock lock(mutex_);
    if (const auto held = openFor_.find(client);
        held != openFor_.end() && held->second >= patience_.perClient) {
        return 429;
    }
    connection.client = client;
    enterLocked(connection, awaits);
    return 0;
}

void Handover::release(std::unique_ptr<Connection> connection) {
    enter(*connection, Awaits::nothing);
}

// What a connection counts for while it waits for `awaits`. A session is counted from when it is made until
// the connection ends, but not while its request is with the workers or in line, nor while its answer is
// being written, as those are bounded otherwise. What its client owes is the rest of its answer, which falls
// as the client reads; while a route works its answer out, the answer counts as one whose size is not known.
Counted Handover::countsOf(const Connection& connection, Awaits awaits) const {
    using enum Awaits;
    return {
        .client = connection.client,
        .open = awaits != nothing,
        .session = awaits == handshake || awaits == handshakeStep || awaits == finished ||
                   awaits == request || awaits == earlierAnswersRead || awaits == busy,
        .onWorker = awaits == answer || awaits == answerInTurn,
        .turn = awaits == workerInTurn || awaits == answerInTurn,
        .making = (awaits == answer || awaits == answerInTurn) && connection.status == 0,
        .owed = awaits == answerRead ? connection.unwritten.size() : 0,
    };
}

void Handover::count(const Counted& counted, bool in) {
    const auto step = [in](std::size_t& total, std::size_t amount) {
        total = in ? total + amount : total - amount;
    };
    if (counted.open) {
        step(open_, 1);
        change(openFor_, counted.client, 1, in);
    }
    if (counted.session) {
        step(sessions_, 1);
    }
    if (counted.onWorker) {
        step(answering_, 1);
        change(answeringFor_, counted.client, 1, in);
    }
    if (counted.turn) {
        step(turns_, 1);
    }
    if (counted.making) {
        change(makingFor_, counted.client, 1, in);
    }
    if (counted.owed > 0) {
        step(owed_, counted.owed);
        change(owedFor_, counted.client, counted.owed, in);
    }
}

// Turns are handed out and taken back here alone: a turn is taken as a request leaves the line, and given
// back once its answer has been worked out, or it is sent back, or it ends. How long each that was answered
// was held is measured, for the line to know how fast it goes.
void Handover::enterLocked(Connection& connection, Awaits awaits) {
    Counted now = countsOf(connection, awaits);
    count(connection.counted_, false);
    count(now, true);
    const bool tookTurn = now.turn && !connection.counted_.turn;
    const bool gaveTurn = connection.counted_.turn && !now.turn;
    connection.counted_ = std::move(now);
    connection.awaits_ = awaits;
    if (tookTurn) {
        connection.turnSince = Clock::now();
    }
    // Only a turn in which an answer was worked out is timed: one whose client had gone, or that was sent
    // back as its client owed too much, took next to nothing.
    if (gaveTurn && !connection.reply.empty()) {
        const auto now = Clock::now();
        turnsHeld_.emplace_back(now, now - connection.turnSince);
        turnsTotal_ += turnsHeld_.back().second;
        while (turnsHeld_.size() > turnsKept ||
               (turnsHeld_.size() > 1 && turnsHeld_.front().first < now - turnsLookedAt)) {
            turnsTotal_ -= turnsHeld_.front().second;
            turnsHeld_.pop_front();
        }
    }
    if (gaveTurn) {
        wake();
    }
    if (awaits == Awaits::nothing) {
        changed_.notify_all();
    }
}

bool Handover::owesTooMuch(const Connection& connection) {
    const std::scoped_lock lock(mutex_);
    return owesTooMuchLocked(connection);
}

bool Handover::owesTooMuchLocked(const Connection& connection) const {
    const auto owed = owedFor_.find(connection.client);
    return (owed != owedFor_.end() && owed->second >= patience_.unreadPerClient) ||
           (connection.status == 0 && makingFor_.contains(connection.client));
}

std::size_t Handover::open() {
    const std::scoped_lock lock(mutex_);
    return open_;
}

std::size_t Handover::sessions() {
    const std::scoped_lock lock(mutex_);
    return sessions_;
}

bool Handover::turnFree() {
    const std::scoped_lock lock(mutex_);
    return turns_ < turnsAtOnce_;
}

std::optional<Clock::duration> Handover::turnTime() {
    const std::scoped_lock lock(mutex_);
    if (turnsHeld_.empty()) {
        return std::nullopt;
    }
    return turnsTotal_ / static_cast<Clock::rep>(turnsHeld_.size());
}

HttpsServer::Holding Handover::holding() {
    const std::scoped_lock lock(mutex_);
    std::set<std::string> clients;
    for (const auto* counts : {&openFor_, &answeringFor_, &owedFor_}) {
        for (const auto& [client, count] : *counts) {
            clients.insert(client);
        }
    }
    return {.connections = open_,
            .sessions = sessions_,
            .answering = answering_,
            .turns = turns_,
            .owed = owed_,
            .clients = clients.size()};
}

void Handover::queue(std::unique_ptr<Connection> connection, Awaits awaits) {
    {
        const std::scoped_lock lock(mutex_);
        enterLocked(*connection, awaits);
        complete_.push_back(std::move(connection));
    }
    work_.notify_one();
}

void Handover::askStep(std::unique_ptr<Connection> connection) {
    {
        const std::scoped_lock lock(mutex_);
        enterLocked(*connection, Awaits::handshakeStep);
        steps_.push_back(std::move(connection));
    }
    work_.notify_one();
}

std::optional<Handover::Job> Handover::next() {
    // Whether a worker may take the request: its client has fewer than its share of the workers, or it is to
    // go back to be watched. Only a few clients have their share, each with a bounded number of requests, so
    // a search passes over few.
    const auto takeable = [this](const std::unique_ptr<Connection>& connection) {
        const auto answering = answeringFor_.find(connection->client);
        return answering == answeringFor_.end() || answering->second < workersForAClient ||
               owesTooMuchLocked(*connection);
    };
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock,
                   [&] { return stopping_ || !steps_.empty() || std::ranges::any_of(complete_, takeable); });
        if (stopping_) {
            return std::nullopt;
        }
        const auto found = std::ranges::find_if(complete_, takeable);
        if (found == complete_.end()) {
            std::unique_ptr<Connection> step = std::move(steps_.front());
            steps_.pop_front();
            return Job{nullptr, std::move(step)};
        }
        std::unique_ptr<Connection> connection = std::move(*found);
        complete_.erase(found);
        if (owesTooMuchLocked(*connection)) {
            enterLocked(*connection, Awaits::earlierAnswersRead);
            back_.sentBack.push_back(std::move(connection));
            wake();
            continue;
        }
        enterLocked(*connection,
                    connection->awaits_ == Awaits::workerInTurn ? Awaits::answerInTurn : Awaits::answer);
        return Job{std::move(connection), nullptr};
    }
}

void Handover::stepped(std::unique_ptr<Connection> connection, TlsStream::Progress progress) {
    const std::scoped_lock lock(mutex_);
    back_.stepped.emplace_back(std::move(connection), progress);
    wake();
}

void Handover::answered(std::unique_ptr<Connection> connection, TlsStream::Progress written) {
    using enum TlsStream::Progress;
    std::unique_ptr<Connection> ended;  // closed once the lock is let go
    const std::scoped_lock lock(mutex_);
    // The watching thread is told when an answer's size comes to be known, for the requests of its client
    // that wait for it.
    bool told = connection->counted_.making;
    if (told) {
        back_.owedLess.push_back(connection->client);
    }
    // A request refused by its head may have more coming after it, which closing at once would answer with a
    // reset that can wipe out the refusal before its client reads it.
    const bool lingers = connection->refusedByHead();
    if (written == failed || (written == done && !lingers)) {
        enterLocked(*connection, Awaits::nothing);
        ended = std::move(connection);
    } else {
        enterLocked(*connection, written == done ? Awaits::lingering : Awaits::answerRead);
        back_.unfinished.push_back(std::move(connection));
        told = true;
    }
    if (told) {
        wake();
    }
}

Handover::Back Handover::takeBack() {
    std::uint64_t signals = 0;
    [[maybe_unused]] const auto got = read(signal_, &signals, sizeof signals);
    Back back;
    const std::scoped_lock lock(mutex_);
    std::swap(back, back_);
    return back;
}

bool Handover::stop() {
    bool first = false;
    {
        const std::scoped_lock lock(mutex_);
        first = !stopping_;
        stopping_ = true;
    }
    changed_.notify_all();
    work_.notify_all();
    return first;
}

bool Handover::begin() {
    const std::scoped_lock lock(mutex_);
    if (stopping_ || serving_) {
        return false;
    }
    serving_ = true;
    return true;
}

void Handover::finish() {
    std::vector<std::unique_ptr<Connection>> unanswered;  // complete requests that wait for their answer
    std::vector<std::unique_ptr<Connection>> left;
    {
        const std::scoped_lock lock(mutex_);
        for (auto* each : {&complete_, &back_.sentBack}) {
            std::ranges::move(*each, std::back_inserter(unanswered));
            each->clear();
        }
        for (auto* each : {&steps_, &back_.unfinished}) {
            std::ranges::move(*each, std::back_inserter(left));
            each->clear();
        }
        for (auto& [connection, progress] : back_.stepped) {
            left.push_back(std::move(connection));
        }
        back_.stepped.clear();
    }
    // A request that no worker will take is answered busy, or with its refusal, as the watching thread
    // answers those that it holds as the server stops.
    for (auto& connection : unanswered) {
        answerNow(*connection, patience_.busyHeld);
        release(std::move(connection));
    }
    for (auto& connection : left) {
        release(std::move(connection));
    }
}

void Handover::end() {
    {
        const std::scoped_lock lock(mutex_);
        serving_ = false;
    }
    changed_.notify_all();
}

void Handover::awaitEnd() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return open_ == 0 && !serving_; });
}

void Handover::wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(signal_, &one, sizeof one);
}

}  // namespace marovelle

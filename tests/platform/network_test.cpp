#include "platform/event_wait.h"
#include "platform/https_network.h"
#include "platform/tls_peer.h"
#include "replay/simulated_network.h"

namespace marovelle {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

struct NetworkTest : TlsPeer {
    NetworkTest() { settings.values["trustedauthority"] = certificate; }

    std::string address(const std::string& start = "https://127.0.0.1") const {
        return start + ":" + std::to_string(server.serverPort()) + "/page";
    }

    Network::Reply post(const std::string& to, std::chrono::milliseconds patience = replyPatience) {
        HttpsNetwork network(settings, messages, patience);
        std::vector<Network::Reply> replies;
        network.post(to, form, [&](const Network::Reply& reply) { replies.push_back(reply); });
        EXPECT_TRUE(replies.empty());
        waitUntil([&] { return !replies.empty(); }, 30s);
        EXPECT_EQ(replies.size(), 1U);
        return replies.at(0);
    }

    int ticksUntilReply() {
        SimulatedNetwork network(settings, messages);
        bool answered = false;
        network.post(address(), form, [&](const Network::Reply&) { answered = true; });
        int ticks = 0;
        for (; !answered && ticks < 1000; ++ticks) {
            network.tick();
        }
        return ticks;
    }

    const Form form{{"name", "a&b=c+d 兔"}, {"end", ""}};
    MemorySettings settings;
};

TEST_F(NetworkTest, PostsAnEncodedFormAndHandsBackTheBody) {
    EXPECT_EQ(post(address()), "systemResult=2");
    EXPECT_THAT(heard, testing::StartsWith("POST /page "));
    EXPECT_THAT(heard, HasSubstr("application/x-www-form-urlencoded"));
    EXPECT_THAT(heard, testing::EndsWith("\r\n\r\nname=a%26b%3Dc%2Bd%20%E5%85%94&end="));
}

TEST_F(NetworkTest, EveryBadAnswerIsAFailure) {
    for (const std::string& bad :
         {response("500 Oops", "systemResult=2"), response("307 Moved\r\nLocation: " + address(), ""),
          response("200 OK", std::string(3 * largestReplyBytes, 'x')),
          response("200 OK", "systemResult=2").substr(0, 45), std::string("garbage")}) {
        answer = bad;
        EXPECT_FALSE(post(address())) << bad.substr(0, 50);
    }
    answer.reset();
    EXPECT_FALSE(post(address(), 300ms));
    const std::string refused = address();
    server.close();
    EXPECT_FALSE(post(refused));
}

TEST_F(NetworkTest, NothingIsSentToAPeerThatIsNotProven) {
    EXPECT_FALSE(post(address("http://127.0.0.1")));
    EXPECT_FALSE(post(address("https://localhost"))) << "the certificate is for another name";
    settings.values.clear();
    EXPECT_FALSE(post(address()));
    EXPECT_EQ(heard, "");
}

TEST_F(NetworkTest, InAReplayRepliesKeepToTheSimulatedClock) {
    EXPECT_EQ(ticksUntilReply(), 3);
    answer.reset();
    EXPECT_EQ(ticksUntilReply(), 15 * ticksPerSecond);
}

}  // namespace
}  // namespace marovelle

#include <QSslKey>
#include <QSslServer>

#include "platform/event_wait.h"
#include "platform/https_network.h"
#include "platform/scratch_folder.h"
#include "replay/simulated_network.h"

namespace marovelle {
namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

std::string response(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// A peer on loopback that gives `answer` to whatever it is sent and hangs up, or stays silent without one.
struct NetworkTest : ScratchFolder {
    NetworkTest() {
        shell(
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=test "
            "-addext subjectAltName=IP:127.0.0.1 -keyout key.pem -out cert.pem 2>/dev/null");
        settings.values["trustedauthority"] = folder / "cert.pem";

        QSslConfiguration identity;
        identity.setPeerVerifyMode(QSslSocket::VerifyNone);
        identity.setLocalCertificate(QSslCertificate(contentOf(folder / "cert.pem").c_str()));
        identity.setPrivateKey(QSslKey(contentOf(folder / "key.pem").c_str(), QSsl::Ec));
        server.setSslConfiguration(identity);
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            QObject::connect(socket, &QIODevice::readyRead, [this, socket] { hear(*socket); });
        });
    }

    void hear(QTcpSocket& socket) {
        heard += socket.readAll().toStdString();
        if (heard.ends_with("end=") && answer) {
            socket.write(QByteArray::fromStdString(*answer));
            socket.disconnectFromHost();
        }
    }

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
    std::optional<std::string> answer = response("200 OK", "systemResult=2");
    std::string heard;
    QSslServer server;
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

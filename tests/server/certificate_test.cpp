#include "certificate.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

namespace marovelle {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsSupersetOf;

struct Certificates : testing::Test {
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string contentOf(const std::filesystem::path& file) const {
        std::ostringstream bytes;
        bytes << std::ifstream(file).rdbuf();
        return bytes.str();
    }

    const std::filesystem::path folder = testing::TempDir() + "certificates-" + std::to_string(getpid());
    const std::filesystem::path certificate = folder / "certificate.pem";
    const std::filesystem::path key = folder / "key.pem";
};

TEST_F(Certificates, OneThatMissesANameIsMadeAnewWithTheSameKeyAndItsOldNames) {
    EXPECT_THAT(ensureCertificate(certificate, key, {"127.0.0.1"}, {"localhost", "home-pc"}),
                HasSubstr("Made"));
    EXPECT_THAT(namesInCertificate(certificate), ElementsAre("localhost", "home-pc", "127.0.0.1"));
    const std::string first = contentOf(certificate);
    const std::string keyText = contentOf(key);

    EXPECT_EQ(ensureCertificate(certificate, key, {"127.0.0.1", "HOME-PC"}), "");
    EXPECT_EQ(contentOf(certificate), first);

    const std::string told = ensureCertificate(certificate, key, {"192.168.1.20", "0:0::1"}, {"unused"});
    EXPECT_THAT(told, HasSubstr("did not name 192.168.1.20, ::1"));
    EXPECT_THAT(told, HasSubstr("Copy it again"));
    EXPECT_THAT(namesInCertificate(certificate),
                ElementsAre("localhost", "home-pc", "127.0.0.1", "192.168.1.20", "::1"));
    EXPECT_EQ(contentOf(key), keyText);

    std::ofstream(certificate) << "damaged";
    EXPECT_THAT(ensureCertificate(certificate, key, {"10.0.0.1"}), HasSubstr("could not be read"));
    EXPECT_THAT(namesInCertificate(certificate), ElementsAre("10.0.0.1"));
    EXPECT_EQ(contentOf(key), keyText);
}

TEST(CertifiableNames, AreAddressesAndHostNamesOnly) {
    for (const char* name : {"10.1.2.3", "::", "fe80::1", "home-pc", "a.example.org", "x1"}) {
        EXPECT_TRUE(isCertifiableName(name)) << name;
    }
    for (const char* name :
         {"", "x,IP:1.2.3.4", "-a", "a-", "a..b", ".a", "a b", "10.1.2.3/8", "*.example"}) {
        EXPECT_FALSE(isCertifiableName(name)) << name;
    }
    EXPECT_THAT(addressesToReach("0.0.0.0"), testing::Contains("127.0.0.1"));
    EXPECT_THAT(addressesToReach("::"), testing::Not(testing::Contains(testing::StartsWith("fe80:"))));
    EXPECT_THAT(addressesToReach("::0:1"), ElementsAre("::1"));
}

// Starts the server until it says where it listens, then ends it and gives 0; or gives the status with which
// it stopped by itself.
int runServer(const std::vector<std::string>& arguments) {
    std::vector<char*> line{const_cast<char*>(MAROVELLE_SERVER)};
    for (const std::string& argument : arguments) {
        line.push_back(const_cast<char*>(argument.c_str()));
    }
    line.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t process = 0;
    const bool started = posix_spawn(&process, line[0], &actions, nullptr, line.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char byte = 0;
    while (started && read(out[0], &byte, 1) == 1 && byte != '\n') {
    }
    close(out[0]);
    if (!started) {
        return -1;
    }
    const bool listening = byte == '\n';
    if (listening) {
        kill(process, SIGTERM);
    }
    int status = 0;
    waitpid(process, &status, 0);
    return listening ? 0 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Certificates, TheServerNamesWhereItListensOrWhatItIsTold) {
    const std::string data = folder.string();
    ASSERT_EQ(runServer({"--data", data + "/a", "--port", "0"}), 0);
    EXPECT_THAT(namesInCertificate(folder / "a" / "certificate.pem"),
                IsSupersetOf({"localhost", "127.0.0.1"}));
    ASSERT_EQ(runServer({"--data", data + "/a", "--port", "0", "--listen", "[::1]"}), 0);
    EXPECT_THAT(namesInCertificate(folder / "a" / "certificate.pem"), IsSupersetOf({"127.0.0.1", "::1"}));

    ASSERT_EQ(
        runServer({"--data", data + "/b", "--port", "0", "--name", "pc.example,10.1.2.3", "--name", "::2"}),
        0);
    EXPECT_THAT(namesInCertificate(folder / "b" / "certificate.pem"),
                ElementsAreArray({"pc.example", "10.1.2.3", "::2"}));

    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
             {"--listen", "somewhere"}, {"--name", "a,IP:1.2.3.4"}, {"--name", ""}, {"--listen"}}) {
        std::vector<std::string> arguments{"--data", data + "/c", "--port", "0"};
        arguments.insert(arguments.end(), wrong.begin(), wrong.end());
        EXPECT_EQ(runServer(arguments), 2) << wrong.front();
    }
}

}  // namespace
}  // namespace marovelle

#include "certificate.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace marovelle {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

std::string contentOf(const std::filesystem::path& file) {
    std::ostringstream bytes;
    bytes << std::ifstream(file).rdbuf();
    return bytes.str();
}

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

// Whether a game that trusts every certificate in `trusted`, as the game does with the file that it is
// given, accepts the certificate file that the server shows when it calls the server `name`.
bool letsIn(const std::string& trusted, const std::filesystem::path& shownFile, const std::string& name) {
    const auto certificatesIn = [](const std::string& text) {
        const Owned<BIO> in(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), BIO_free_all);
        std::vector<Owned<X509>> all;
        while (X509* next = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) {
            all.emplace_back(next, X509_free);
        }
        ERR_clear_error();
        return all;
    };
    const Owned<X509_STORE> store(X509_STORE_new(), X509_STORE_free);
    for (const auto& certificate : certificatesIn(trusted)) {
        X509_STORE_add_cert(store.get(), certificate.get());
    }
    auto shown = certificatesIn(contentOf(shownFile));
    if (shown.empty()) {
        return false;
    }
    const Owned<STACK_OF(X509)> chain(sk_X509_new_null(),
                                      [](STACK_OF(X509) * stack) { sk_X509_free(stack); });
    for (std::size_t at = 1; at < shown.size(); ++at) {
        sk_X509_push(chain.get(), shown[at].get());
    }
    const Owned<X509_STORE_CTX> check(X509_STORE_CTX_new(), X509_STORE_CTX_free);
    X509_STORE_CTX_init(check.get(), store.get(), shown.front().get(), chain.get());
    X509_VERIFY_PARAM* rules = X509_STORE_CTX_get0_param(check.get());
    if (isAddress(name)) {
        X509_VERIFY_PARAM_set1_ip_asc(rules, name.c_str());
    } else {
        X509_VERIFY_PARAM_set1_host(rules, name.c_str(), name.size());
    }
    return X509_verify_cert(check.get()) == 1;
}

mode_t modeOf(const std::filesystem::path& file) {
    struct stat about {};
    return stat(file.c_str(), &about) == 0 ? about.st_mode & 0777 : 0;
}

struct Certificates : testing::Test {
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // A server's folder among the test's own.
    void copyFolder(const std::string& name) const {
        for (const char* file : {"certificate.pem", "key.pem"}) {
            std::filesystem::copy_file(std::filesystem::path(SERVER_FOLDERS) / name / file, folder / file);
        }
    }

    std::string ensure(const std::vector<std::string>& names, const std::vector<std::string>& courtesy = {}) {
        return ensureCertificate(certificate, key, names, courtesy);
    }

    const std::filesystem::path folder = testing::TempDir() + "certificates-" + std::to_string(getpid());
    const std::filesystem::path certificate = folder / "certificate.pem";
    const std::filesystem::path key = folder / "key.pem";
    const std::filesystem::path authority = folder / "authority.pem";
    const std::filesystem::path authorityKey = folder / "authority-key.pem";
};

TEST_F(Certificates, OneThatMissesANameIsMadeAnewWithTheSameKeyAndItsOldNames) {
    EXPECT_THAT(ensure({"127.0.0.1"}, {"localhost", "home-pc"}), HasSubstr("Made"));
    EXPECT_THAT(namesInCertificate(certificate), ElementsAre("localhost", "home-pc", "127.0.0.1"));
    const std::string first = contentOf(certificate);
    const std::string keyText = contentOf(key);

    EXPECT_EQ(ensure({"127.0.0.1", "HOME-PC"}), "");
    EXPECT_EQ(contentOf(certificate), first);

    const std::string told = ensure({"192.168.1.20", "0:0::1"}, {"unused"});
    EXPECT_THAT(told, HasSubstr("did not name 192.168.1.20, ::1"));
    EXPECT_THAT(told, HasSubstr("copies of the authority still hold"));
    EXPECT_THAT(namesInCertificate(certificate),
                ElementsAre("localhost", "home-pc", "127.0.0.1", "192.168.1.20", "::1"));
    EXPECT_EQ(contentOf(key), keyText);

    std::ofstream(certificate) << "damaged";
    EXPECT_THAT(ensure({"10.0.0.1"}), HasSubstr("could not be read"));
    EXPECT_THAT(namesInCertificate(certificate), ElementsAre("10.0.0.1"));
    EXPECT_EQ(contentOf(key), keyText);
}

TEST_F(Certificates, TheAuthorityIsMadeOnceAndSignsEveryCertificateThatFollows) {
    EXPECT_THAT(ensure({"localhost", "127.0.0.1"}), HasSubstr("Copy " + authority.string() + ", once"));
    const std::string copy = contentOf(authority);
    const std::string authorityKeyText = contentOf(authorityKey);
    EXPECT_EQ(modeOf(authorityKey), 0600);
    EXPECT_EQ(modeOf(key), 0600);

    const Owned<BIO> in(BIO_new_mem_buf(copy.data(), static_cast<int>(copy.size())), BIO_free_all);
    const Owned<X509> signer(PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr), X509_free);
    ASSERT_TRUE(signer);
    EXPECT_EQ(X509_check_ca(signer.get()), 1);
    EXPECT_EQ(X509_get_pathlen(signer.get()), 0);
    EXPECT_EQ(X509_get_key_usage(signer.get()), std::uint32_t{KU_KEY_CERT_SIGN | KU_CRL_SIGN});
    EXPECT_EQ(PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr), nullptr) << "the authority alone";

    // The server moves, is renamed, and loses its certificate: the one copy still lets the players in.
    std::string before = contentOf(certificate);
    for (const char* name : {"192.0.2.7", "family-pc", "2001:db8::7", "127.0.0.1"}) {
        if (name == std::string("127.0.0.1")) {
            std::filesystem::remove(certificate);
        }
        EXPECT_THAT(ensure({name}), HasSubstr("copies of the authority still hold"));
        EXPECT_NE(contentOf(certificate), before);
        before = contentOf(certificate);
        EXPECT_TRUE(letsIn(copy, certificate, name)) << name;
        EXPECT_FALSE(letsIn(copy, certificate, "elsewhere.example"));
    }
    EXPECT_EQ(contentOf(authority), copy);
    EXPECT_EQ(contentOf(authorityKey), authorityKeyText);
    // What the server shows cannot sign for another server.
    const Owned<BIO> file(BIO_new_file(certificate.c_str(), "r"), BIO_free_all);
    const Owned<X509> served(PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr), X509_free);
    ASSERT_TRUE(served);
    EXPECT_EQ(X509_check_ca(served.get()), 0);
}

TEST_F(Certificates, AFolderFromBeforeKeepsItsCertificateUntilItMustChangeAndSaysSoOnce) {
    copyFolder("earlier_server");
    const std::string oldCopy = contentOf(certificate);
    const std::vector<std::string> named{"localhost", "127.0.0.1", "::1"};

    EXPECT_THAT(ensure(named), HasSubstr("served as before"));
    EXPECT_EQ(contentOf(certificate), oldCopy);
    const std::string newCopy = contentOf(authority);  // as the README now tells
    EXPECT_EQ(ensure(named), "");
    for (const std::string* copy : {&oldCopy, &newCopy}) {
        EXPECT_TRUE(letsIn(*copy, certificate, "localhost"));
    }

    const std::string told = ensure({"192.0.2.7"});
    EXPECT_THAT(told, HasSubstr("did not name 192.0.2.7"));
    EXPECT_THAT(told, HasSubstr("trusted it before need the authority now. Copy " + authority.string()));
    EXPECT_FALSE(letsIn(oldCopy, certificate, "192.0.2.7"));
    EXPECT_TRUE(letsIn(newCopy, certificate, "192.0.2.7"));
    EXPECT_TRUE(letsIn(contentOf(authority), certificate, "192.0.2.7"));
    EXPECT_NE(contentOf(authority), newCopy) << "the old certificate is no longer in it";

    EXPECT_THAT(ensure({"192.0.2.8"}), AllOf(HasSubstr("still hold"), Not(HasSubstr("need"))));
    EXPECT_TRUE(letsIn(newCopy, certificate, "192.0.2.8"));
}

TEST_F(Certificates, OneThatAnotherAuthoritySignedIsServedAsItIsWhileItNamesWhatIsNeeded) {
    copyFolder("public_server");
    const std::string bought = contentOf(certificate);
    EXPECT_THAT(ensure({"game.example.org"}), HasSubstr("another authority signed, is served as it is"));
    EXPECT_EQ(ensure({"GAME.example.org"}), "");
    EXPECT_EQ(contentOf(certificate), bought);

    EXPECT_THAT(ensure({"192.0.2.7"}), HasSubstr("need the authority now"));
    for (const char* name : {"game.example.org", "192.0.2.7"}) {
        EXPECT_TRUE(letsIn(contentOf(authority), certificate, name)) << name;
    }
}

TEST_F(Certificates, AnAuthorityThatIsDamagedOrHalfThereIsNeverReplaced) {
    ensure({"127.0.0.1"});
    const std::string shown = contentOf(certificate);
    const std::string authorityText = contentOf(authority);
    const std::string authorityKeyText = contentOf(authorityKey);
    for (const auto& spoil : std::vector<std::function<void()>>{
             [&] { std::filesystem::remove(authorityKey); },
             [&] { std::filesystem::remove(authority); },
             [&] { std::ofstream(authority) << "damaged"; },
             [&] {
                 std::filesystem::copy_file(key, authorityKey,
                                            std::filesystem::copy_options::overwrite_existing);
             },
         }) {
        spoil();
        try {
            ensure({"192.0.2.9"});
            ADD_FAILURE() << "made do with a spoilt authority";
        } catch (const std::runtime_error& failure) {
            EXPECT_THAT(failure.what(),
                        AllOf(HasSubstr(authority.string()), HasSubstr(authorityKey.string())));
        }
        EXPECT_EQ(contentOf(certificate), shown);
        std::ofstream(authority) << authorityText;
        std::ofstream(authorityKey) << authorityKeyText;
    }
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
    // Loopback too, for the game beside the server.
    EXPECT_THAT(namesInCertificate(folder / "b" / "certificate.pem"),
                ElementsAreArray({"localhost", "127.0.0.1", "::1", "pc.example", "10.1.2.3", "::2"}));

    for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
             {"--listen", "somewhere"}, {"--name", "a,IP:1.2.3.4"}, {"--name", ""}, {"--listen"}}) {
        std::vector<std::string> arguments{"--data", data + "/c", "--port", "0"};
        arguments.insert(arguments.end(), wrong.begin(), wrong.end());
        EXPECT_EQ(runServer(arguments), 2) << wrong.front();
    }
}

}  // namespace
}  // namespace marovelle

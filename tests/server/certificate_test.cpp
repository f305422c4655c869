#include "certificate.h"

#include "archive.h"

#include "owner_files.h"

#include "https_server.h"
#include "tls_stream.h"

#include "made_certificates.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

namespace marovelle {
namespace {

using made_certificates::Held;
using made_certificates::Made;
using made_certificates::make;
using made_certificates::pemOf;

using testing::AllOf;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;
using testing::StartsWith;

using Clock = std::chrono::system_clock;

std::string contentOf(const std::filesystem::path& file) {
    std::ostringstream bytes;
    bytes << std::ifstream(file).rdbuf();
    return bytes.str();
}

template <class T>
using Owned = std::unique_ptr<T, void (*)(T*)>;

// Whether a game that trusts every certificate in `trusted`, as the game does with the file that it is
// given, accepts the certificate file that the server shows when it calls the server `name`; by its clock
// at `when`, or by the real one.
std::vector<Owned<X509>> certificatesIn(const std::string& text) {
    const Owned<BIO> in(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())), BIO_free_all);
    std::vector<Owned<X509>> all;
    while (X509* next = PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)) {
        all.emplace_back(next, X509_free);
    }
    ERR_clear_error();
    return all;
}

bool letsIn(const std::string& trusted, const std::filesystem::path& shownFile, const std::string& name,
            std::optional<Clock::time_point> when = std::nullopt) {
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
    if (when) {
        X509_VERIFY_PARAM_set_time(rules, Clock::to_time_t(*when));
    }
    if (isAddress(name)) {
        X509_VERIFY_PARAM_set1_ip_asc(rules, name.c_str());
    } else {
        X509_VERIFY_PARAM_set1_host(rules, name.c_str(), name.size());
    }
    return X509_verify_cert(check.get()) == 1;
}

// Whether a game that trusts every certificate in `trusted` takes the server that listens on loopback at
// `port` for `name`, by the chain that the server sends.
bool handshakeLetsIn(const std::string& trusted, int port, const std::string& name) {
    const Owned<SSL_CTX> context(SSL_CTX_new(TLS_client_method()), SSL_CTX_free);
    for (const auto& certificate : certificatesIn(trusted)) {
        X509_STORE_add_cert(SSL_CTX_get_cert_store(context.get()), certificate.get());
    }
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const timeval patience{5, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    sockaddr_in place{};
    place.sin_family = AF_INET;
    place.sin_port = htons(static_cast<std::uint16_t>(port));
    place.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const Owned<SSL> session(SSL_new(context.get()), SSL_free);
    const bool letIn = connect(connection, reinterpret_cast<const sockaddr*>(&place), sizeof place) == 0 &&
                       SSL_set_fd(session.get(), connection) == 1 &&
                       SSL_set1_host(session.get(), name.c_str()) == 1 && SSL_connect(session.get()) == 1 &&
                       SSL_get_verify_result(session.get()) == X509_V_OK;
    ERR_clear_error();
    close(connection);
    return letIn;
}

Owned<X509> certificateIn(const std::filesystem::path& file) {
    const Owned<BIO> in(BIO_new_file(file.c_str(), "r"), BIO_free_all);
    return {in ? PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr) : nullptr, X509_free};
}

Owned<EVP_PKEY> keyIn(const std::filesystem::path& file) {
    const Owned<BIO> in(BIO_new_file(file.c_str(), "r"), BIO_free_all);
    return {in ? PEM_read_bio_PrivateKey(in.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free};
}

std::string commonNameOf(X509* certificate) {
    std::array<char, 256> text{};
    const int size = X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), NID_commonName,
                                               text.data(), text.size());
    return size < 0 ? "" : text.data();
}

// A certificate for `names` (as in a subjectAltName line, such as "DNS:a,IP:1.2.3.4"), or an authority when
// there are none; signed by `issuer`, or by itself; valid from an hour ago for a day.
Made makeCertificate(const std::string& commonName, const std::string& names, const Made* issuer = nullptr,
                     Held<EVP_PKEY> key = nullptr) {
    return make({.title = commonName,
                 .names = names,
                 .signer = issuer,
                 .from = -60 * 60,
                 .until = 24 * 60 * 60,
                 .key = std::move(key)});
}

void writePem(const std::filesystem::path& file, X509* certificate) {
    std::ofstream(file) << pemOf(certificate);
}

// A key, kept under `passphrase` when one is given.
void writePem(const std::filesystem::path& file, EVP_PKEY* key, const std::string& passphrase = "") {
    const Owned<BIO> out(BIO_new_file(file.c_str(), "w"), BIO_free_all);
    PEM_write_bio_PKCS8PrivateKey(out.get(), key, passphrase.empty() ? nullptr : EVP_aes_256_cbc(),
                                  passphrase.data(), static_cast<int>(passphrase.size()), nullptr, nullptr);
}

// Every file in a folder, with what it holds.
std::map<std::filesystem::path, std::string> filesIn(const std::filesystem::path& folder) {
    std::map<std::filesystem::path, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        files[entry.path()] = contentOf(entry.path());
    }
    return files;
}

// What `doing` threw, or nothing.
std::string failureOf(const std::function<void()>& doing) {
    try {
        doing();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "";
}

// A moment of a clock of the test's own, on a whole minute, as the server tells times to the minute.
Clock::time_point noonOf(std::chrono::year_month_day day) {
    return std::chrono::sys_days(day) + std::chrono::hours(12);
}

mode_t modeOf(const std::filesystem::path& file) {
    struct stat about {};
    return stat(file.c_str(), &about) == 0 ? about.st_mode & 0777 : 0;
}

struct Certificates : testing::Test {
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override {
        unsetenv("SSL_CERT_FILE");
        writeFault = nullptr;
        moveFault = nullptr;
        std::filesystem::remove_all(folder);
    }

    // A server's folder among the test's own.
    void copyFolder(const std::string& name) const {
        for (const char* file : {"certificate.pem", "key.pem"}) {
            std::filesystem::copy_file(std::filesystem::path(SERVER_FOLDERS) / name / file, folder / file);
        }
    }

    std::string ensure(const std::vector<std::string>& names, const std::vector<std::string>& courtesy = {},
                       const std::vector<std::string>& ours = {}) {
        return ensureCertificate({.certificateFile = certificate,
                                  .keyFile = key,
                                  .names = names,
                                  .courtesy = courtesy,
                                  .ours = ours})
            .told;
    }

    std::string ensureAt(Clock::time_point clock, const std::vector<std::string>& names) {
        return ensureCertificate(
                   {.certificateFile = certificate, .keyFile = key, .names = names, .now = clock})
            .told;
    }

    // The owner's chain for game.example.org, from an authority other than the server's, as a public one.
    struct Chain {
        Made root = makeCertificate("Pretend Public Root", "");
        Made issuer = makeCertificate("Pretend Issuer", "", &root);
        Made served = makeCertificate("game.example.org", "DNS:game.example.org", &issuer);
    };

    // This computer trusts the root, as it does a public one.
    void putChain(const Chain& chain) const {
        std::ofstream(certificate) << pemOf(chain.served.certificate.get()) +
                                          pemOf(chain.issuer.certificate.get());
        writePem(key, chain.served.key.get());
        trustHere(chain.root);
    }

    // Stands for the system's authorities, in this process and in the servers that it starts.
    void trustHere(const Made& authority) const {
        const std::filesystem::path trusted =
            testing::TempDir() + "trusted-" + std::to_string(getpid()) + ".pem";
        std::ofstream(trusted) << pemOf(authority.certificate.get());
        setenv("SSL_CERT_FILE", trusted.c_str(), 1);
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

    // One that cannot be read may be an owner's, and is never replaced; the server's own is made anew once it
    // is removed, as the start says.
    std::ofstream(certificate) << "damaged";
    const auto damaged = filesIn(folder);
    EXPECT_THAT(failureOf([&] { ensure({"10.0.0.1"}); }),
                StartsWith(certificate.string() + " is not a whole certificate: it holds none; nothing was "
                                                  "changed."));
    EXPECT_EQ(filesIn(folder), damaged);
    std::filesystem::remove(certificate);
    EXPECT_THAT(ensure({"10.0.0.1"}), HasSubstr("was not there"));
    EXPECT_THAT(namesInCertificate(certificate), ElementsAre("10.0.0.1"));
    EXPECT_EQ(contentOf(key), keyText);
}

TEST_F(Certificates, TheAuthorityIsMadeOnceAndSignsEveryCertificateThatFollows) {
    EXPECT_EQ(ensure({"localhost", "127.0.0.1"}),
              "Made the authority " + authority.string() + " and the certificate " + certificate.string() +
                  ", naming localhost, 127.0.0.1. Copy " + authority.string() +
                  ", once, to each other computer that uses this server.");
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

TEST_F(Certificates, OneThatAnotherAuthoritySignedIsNeverReplacedAndTheStartSaysWhatItLacks) {
    const Chain chain;
    putChain(chain);
    // The players reach it by its name, so it need not name the address that the server listens on.
    EXPECT_THAT(
        ensure({"game.example.org"}, {}, {"192.0.2.7"}),
        HasSubstr(". " + certificate.string() + ", which another authority signed, is served as it is."));
    const auto served = filesIn(folder);

    // Started once without --name, on every address, and then with a name too many.
    EXPECT_EQ(ensure({"localhost", "127.0.0.1", "192.0.2.1", "192.0.2.7"}, {"localhost", "family-pc"}),
              certificate.string() +
                  ", which another authority signed, is served as it is, though it does not name localhost, "
                  "127.0.0.1, 192.0.2.1, 192.0.2.7: a game that dials any of them refuses it. It names "
                  "game.example.org.");
    // Once it misses a name, every way in that it lacks is told.
    EXPECT_THAT(
        ensure({"game.example.org", "family-pc"}, {}, {"192.0.2.7"}),
        HasSubstr("though it does not name family-pc, 192.0.2.7: a game that dials any of them refuses "
                  "it."));
    EXPECT_EQ(ensure({"GAME.example.org"}, {}, {"192.0.2.7"}), "");
    EXPECT_EQ(filesIn(folder), served);
    EXPECT_TRUE(letsIn(pemOf(chain.root.certificate.get()), certificate, "game.example.org"));

    // Out of its time by this computer's clock, it is told, and still kept; the server's own authority, which
    // signs nothing that is served, is not.
    const std::string expired = ensureAt(Clock::now() + std::chrono::years(31), {"game.example.org"});
    EXPECT_THAT(expired,
                AllOf(StartsWith(certificate.string() + ", which another authority signed, is served "
                                                        "as it is, though it was valid only until "),
                      HasSubstr(": a game whose clock agrees refuses it. Put a certificate that is "
                                "valid now in its place, or, if this computer's clock is wrong, set "
                                "it right."),
                      Not(HasSubstr("authority " + authority.string()))));
    EXPECT_THAT(ensureAt(Clock::now() - std::chrono::days(2), {"localhost"}),
                HasSubstr("does not name localhost: a game that dials localhost refuses it. It names "
                          "game.example.org. It is valid only from "));
    EXPECT_EQ(filesIn(folder), served);
}

TEST_F(Certificates, AnOwnersCertificateWithoutAKeyThatTheServerCanUseStopsTheStartAndChangesNothing) {
    const Chain chain;
    putChain(chain);
    EXPECT_THAT(ensure({"game.example.org"}), HasSubstr("is served as it is"));
    const auto whole = filesIn(folder);
    const Made stranger = makeCertificate("stranger", "DNS:stranger");
    const std::string unusable =
        ", and " + certificate.string() +
        ", which another authority signed, can be served only with its own key; nothing was changed. Put its "
        "key back as " +
        key.string() + "; or, to serve a certificate of the server's own, move " + certificate.string() +
        " away.";
    for (const auto& [spoil, told] : std::vector<std::pair<std::function<void()>, std::string>>{
             {[&] { std::filesystem::remove(key); }, key.string() + " is not there" + unusable},
             {[&] { std::ofstream(key) << "damaged"; },
              key.string() + " is not a whole key: it holds none; nothing was changed."},
             {[&] { writePem(key, stranger.key.get()); },
              certificate.string() + " does not go with " + key.string() + unusable},
             {[&] { writePem(key, chain.served.key.get(), "secret"); }, key.string() + " needs a passphrase"},
             {[&] { writePem(authorityKey, keyIn(authorityKey).get(), "secret"); },
              authorityKey.string() + " needs a passphrase"},
         }) {
        spoil();
        const auto spoilt = filesIn(folder);
        EXPECT_EQ(failureOf([&] { ensure({"localhost", "127.0.0.1"}); }).substr(0, told.size()), told);
        EXPECT_EQ(filesIn(folder), spoilt);
        for (const auto& [file, content] : whole) {
            std::ofstream(file) << content;
        }
    }
}

// A file that is there and cannot be read as a whole certificate or key may be the owner's, such as a chain
// copied in part: it was taken for none, and replaced, and the owner's key with it.
TEST_F(Certificates, OneThatIsCutShortIsNeverReplacedOrCopiedAndTheStartSaysWhatToDo) {
    const Chain chain;
    const std::string whole = pemOf(chain.served.certificate.get()) + pemOf(chain.issuer.certificate.get());
    const std::string cut = "; nothing was changed. Put it back whole, as it came";
    const std::string madeIt =
        " If the server made it, remove it and start the server again: it makes it anew.";
    for (const auto& [spoil, told] : std::vector<std::pair<std::function<void()>, std::string>>{
             {[&] { std::ofstream(certificate) << whole.substr(0, 400); },
              certificate.string() + " is not a whole certificate: it is cut short or damaged" + cut},
             {[&] { std::ofstream(certificate) << whole.substr(0, whole.size() - 100); },
              certificate.string() + " is not a whole certificate: it is cut short or damaged" + cut},
             {[&] {
                  const std::string text = contentOf(key);
                  std::ofstream(key) << text.substr(0, text.size() / 2);
              },
              key.string() + " is not a whole key: it is cut short or damaged" + cut},
             // The key where the certificate belongs, whole: nothing in it is cut short.
             {[&] { std::ofstream(certificate) << contentOf(key); },
              certificate.string() +
                  " is not a whole certificate: it holds a private key, and no certificate" + cut},
             // One that an earlier server made, which would be kept in a copy as it is made anew.
             {[&] {
                  std::filesystem::remove(certificate);
                  std::filesystem::remove(key);
                  copyFolder("earlier_server");
                  const std::string text = contentOf(certificate);
                  std::ofstream(certificate) << text.substr(0, text.size() - 100);
              },
              certificate.string() + " is not a whole certificate: it is cut short or damaged" + cut},
         }) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        putChain(chain);
        spoil();
        const auto spoilt = filesIn(folder);
        const std::string failure = failureOf([&] { ensure({"game.example.org"}); });
        EXPECT_THAT(failure, AllOf(StartsWith(told), testing::EndsWith(madeIt)));
        EXPECT_EQ(filesIn(folder), spoilt) << "no authority either, and no copy";
    }

    // Put back whole, as it says, it is served.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    putChain(chain);
    std::ofstream(certificate) << whole.substr(0, 400);
    EXPECT_THAT(failureOf([&] { ensure({"game.example.org"}); }), HasSubstr("cut short"));
    std::ofstream(certificate) << whole;
    EXPECT_THAT(ensure({"game.example.org"}), HasSubstr("is served as it is."));
    EXPECT_EQ(contentOf(certificate), whole);
}

// The owner wrote the authority that signed the certificate before it, which the server took for the
// certificate and blamed on the key.
TEST_F(Certificates, AChainInTheWrongOrderIsServedFromTheCertificateThatGoesWithTheKey) {
    const Chain chain;
    putChain(chain);
    const auto served = [&] {
        return ensureCertificate(
                   {.certificateFile = certificate, .keyFile = key, .names = {"game.example.org"}})
            .chain;
    };
    EXPECT_EQ(served(), contentOf(certificate)) << "in order already";
    const std::string reversed =
        pemOf(chain.issuer.certificate.get()) + pemOf(chain.served.certificate.get());
    std::ofstream(certificate) << reversed;
    EXPECT_THAT(ensure({"game.example.org"}),
                AllOf(HasSubstr(certificate.string() +
                                ", which another authority signed, is served as it is. "
                                "The file holds the certificate that goes with " +
                                key.string() + " after another, where it must come first"),
                      Not(HasSubstr("does not go with"))));
    EXPECT_EQ(served(), pemOf(chain.served.certificate.get()) + pemOf(chain.issuer.certificate.get()));
    EXPECT_THAT(namesInCertificate(certificate), ElementsAre("game.example.org"));
    EXPECT_TRUE(certificateNames(certificate, "game.example.org"));
    EXPECT_EQ(contentOf(certificate), reversed);

    // A file that holds none that goes with the key still cannot be served, and says so.
    const Made stranger = makeCertificate("stranger", "DNS:stranger");
    writePem(key, stranger.key.get());
    EXPECT_THAT(failureOf([&] { ensure({"game.example.org"}); }),
                StartsWith(certificate.string() + " does not go with " + key.string()));
}

// A certificate served alone, without the authority between it and the one that the games trust, is
// refused by them, and the start said only that it was served as it is.
TEST_F(Certificates, AnOwnersFileThatLeavesOutTheAuthorityThatSignedItIsToldWithWhatToPutInIt) {
    const Chain chain;
    putChain(chain);
    writePem(certificate, chain.served.certificate.get());
    const std::string root = pemOf(chain.root.certificate.get());
    EXPECT_FALSE(letsIn(root, certificate, "game.example.org"));
    EXPECT_THAT(ensure({"game.example.org"}),
                HasSubstr(certificate.string() +
                          ", which another authority signed, is served as it is. The file leaves out the "
                          "authority that signed it, \"Pretend Issuer\", which this computer does not trust "
                          "either: a game that trusts only the authority above that one refuses the server. "
                          "Put the whole chain in " +
                          certificate.string() +
                          ", as the authority gave it: the certificate first, and after it each authority's "
                          "that signed the one before."));

    // As it says: then nothing is amiss, and the games take it.
    putChain(chain);
    EXPECT_EQ(ensure({"game.example.org"}), "");
    EXPECT_TRUE(letsIn(root, certificate, "game.example.org"));

    // One that an authority of this computer's own signed, as the games trust it too, needs none beside it.
    const Made direct = makeCertificate("game.example.org", "DNS:game.example.org", &chain.root);
    writePem(certificate, direct.certificate.get());
    writePem(key, direct.key.get());
    unsetenv("SSL_CERT_FILE");
    EXPECT_THAT(ensure({"game.example.org"}), HasSubstr("leaves out the authority that signed it, \"Pretend "
                                                        "Public Root\""));
    const std::filesystem::path trusted = folder / "trusted-here.pem";
    std::ofstream(trusted) << root;
    setenv("SSL_CERT_FILE", trusted.c_str(), 1);
    EXPECT_EQ(ensure({"game.example.org"}), "");
    unsetenv("SSL_CERT_FILE");

    // One that signed itself is whole alone, and is not said to be another authority's.
    const Made itself = makeCertificate("game.example.org", "DNS:game.example.org");
    writePem(certificate, itself.certificate.get());
    writePem(key, itself.key.get());
    EXPECT_EQ(ensure({"game.example.org"}), "");
    EXPECT_EQ(ensure({"game.example.org", "family-pc"}),
              certificate.string() +
                  ", which signed itself, is served as it is, though it does not name "
                  "family-pc: a game that dials family-pc refuses it. It names "
                  "game.example.org.");
    writePem(key, direct.key.get());
    EXPECT_THAT(failureOf([&] { ensure({"game.example.org"}); }),
                HasSubstr(", and " + certificate.string() +
                          ", which signed itself, can be served only with "
                          "its own key"));
}

// The server took the common name for a name whenever there was no name entry of the kind dialled, and
// took partial wildcards, where the games take it only without entries of any kind; now both read names by
// one rule.
TEST_F(Certificates, TheNamesOfACertificateAreReadByTheGamesRule) {
    const Chain chain;
    using Case = std::tuple<std::string, std::string, std::string, bool>;
    // The rule's own cases are with it, where the game reads names by it too; these show that the server's
    // file is read by it.
    for (const auto& [commonName, names, dialled, named] : std::vector<Case>{
             {"game.example.org", "IP:192.0.2.7", "game.example.org", false},
             {"game.example.org", "IP:192.0.2.7", "192.0.2.7", true},
             {"x", "DNS:game.example.org", "GAME.Example.org.", true},
             {"x", "DNS:*.example.org", "game.example.org", true},
             {"x", "DNS:xn--bcher-kva.example", "bücher.example", true},
         }) {
        writePem(certificate, makeCertificate(commonName, names, &chain.issuer).certificate.get());
        EXPECT_EQ(certificateNames(certificate, dialled), named) << names << " " << dialled;
    }
    // With no entries at all, the common name is the name.
    const Made titled = makeCertificate("game.example.org", "", &chain.issuer);
    writePem(certificate, titled.certificate.get());
    EXPECT_TRUE(certificateNames(certificate, "game.example.org"));

    // An owner's whose only entry is an address: the games refuse it under its common name.
    const Made addressed = makeCertificate("game.example.org", "IP:192.0.2.7", &chain.issuer);
    std::ofstream(certificate) << pemOf(addressed.certificate.get()) + pemOf(chain.issuer.certificate.get());
    writePem(key, addressed.key.get());
    EXPECT_THAT(ensure({"game.example.org"}),
                HasSubstr("though it does not name game.example.org: a game that dials game.example.org "
                          "refuses it. It names 192.0.2.7."));
}

// An entry with a zero byte in it, "game.example.org" NUL ".evil.com", written as it stands in the
// certificate.
const std::string zeroByteEntry = "DER:301c821a67616d652e6578616d706c652e6f7267002e6576696c2e636f6d";

// The owner's names were told raw, a zero byte and all; and a common name in full-width letters, or with
// ideographic full stops, was taken for game.example.org, which no game's handshake takes it for.
TEST_F(Certificates, AnOwnersNamesAreComparedAsWrittenAndToldEscaped) {
    for (const auto& [title, entries, names] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"game.example.org", zeroByteEntry, "game.example.org\\0.evil.com"},
             {"ｇａｍｅ．ｅｘａｍｐｌｅ．ｏｒｇ", "", "ｇａｍｅ．ｅｘａｍｐｌｅ．ｏｒｇ"},
             {"game。example。org", "", "game。example。org"},
         }) {
        Chain chain;
        // Without entries, one that may not sign, as a certificate for a server.
        chain.served = make({.title = title, .names = entries, .signer = &chain.issuer, .maySign = false});
        putChain(chain);
        EXPECT_THAT(ensure({"game.example.org"}),
                    HasSubstr("is served as it is, though it does not name game.example.org: a game that "
                              "dials game.example.org refuses it. It names " +
                              names + "."));
    }
}

TEST_F(Certificates, TheCommonNameIsOneOfItsNamesAndOneThatIsNotIsMadeAnew) {
    const std::string longName = std::string(60, 'a') + ".example.org";  // longer than a common name may be
    using Case = std::tuple<std::vector<std::string>, std::vector<std::string>, std::string>;
    for (const auto& [names, courtesy, title] : std::vector<Case>{
             {{"127.0.0.1"}, {"localhost", "home-pc"}, "localhost"},
             {{"FAMILY-pc", "192.0.2.9"}, {"localhost", "127.0.0.1"}, "family-pc"},
             {{"2001:db8::9"}, {}, "2001:db8::9"},
             {{longName, "10.0.0.1"}, {}, "10.0.0.1"},
             {{longName}, {}, ""},
         }) {
        std::filesystem::remove(certificate);
        ensure(names, courtesy);
        const auto served = certificateIn(certificate);
        ASSERT_TRUE(served);
        EXPECT_EQ(commonNameOf(served.get()), title);
        EXPECT_TRUE(letsIn(contentOf(authority), certificate, names.front()));
        // With no common name, the names are all that it has, and must be read.
        const int at = X509_get_ext_by_NID(served.get(), NID_subject_alt_name, -1);
        EXPECT_EQ(X509_EXTENSION_get_critical(X509_get_ext(served.get(), at)), title.empty() ? 1 : 0);
    }

    // As earlier servers made them: signed by the authority, under a common name that is no host name.
    const std::string copy = contentOf(authority);
    const Made signer{certificateIn(authority), keyIn(authorityKey)};
    const Made earlier =
        makeCertificate("Marovelle server", "DNS:localhost,IP:127.0.0.1,IP:::1", &signer, keyIn(key));
    writePem(certificate, earlier.certificate.get());
    const std::string keyText = contentOf(key);
    EXPECT_TRUE(letsIn(copy, certificate, "::1"));
    EXPECT_THAT(
        ensure({"localhost"}),
        AllOf(HasSubstr(certificate.string() + " had the common name \"Marovelle server\", which is not "
                                               "one of its names, so it was made anew"),
              HasSubstr("copies of the authority still hold")));
    EXPECT_EQ(commonNameOf(certificateIn(certificate).get()), "localhost");
    EXPECT_THAT(namesInCertificate(certificate), ElementsAre("localhost", "127.0.0.1", "::1"));
    EXPECT_EQ(contentOf(key), keyText);
    EXPECT_TRUE(letsIn(copy, certificate, "::1"));
    EXPECT_EQ(ensure({"localhost"}), "");
    EXPECT_FALSE(std::filesystem::exists(certificate.string() + ".old-1"))
        << "the server's own needs no copy";
}

// The owner may remove an authority, as the server offers when it is damaged. The certificate that the one
// before signed is the server's own, and is made anew once it must change, unlike an owner's.
TEST_F(Certificates, OneThatAnAuthorityBeforeSignedIsKeptInACopyWhenItMustBeMadeAnew) {
    ensure({"localhost", "127.0.0.1"});
    const std::string before = contentOf(certificate);
    const std::string keyText = contentOf(key);
    const std::string oldCopy = contentOf(authority);
    const std::filesystem::path firstCopy = certificate.string() + ".old-1";
    std::filesystem::remove(authority);
    std::filesystem::remove(authorityKey);

    EXPECT_THAT(ensure({"localhost"}),
                HasSubstr(certificate.string() + ", which an authority of this server's from before signed, "
                                                 "is served as before"));
    EXPECT_EQ(contentOf(certificate), before);
    const std::string newCopy = contentOf(authority);
    EXPECT_NE(newCopy, oldCopy);
    EXPECT_EQ(ensure({"localhost"}), "");

    const std::string told = ensure({"family-pc"});
    EXPECT_THAT(told, HasSubstr("did not name family-pc, so it was made anew"));
    EXPECT_THAT(told, HasSubstr("The certificate that was there is kept as " + firstCopy.string() + "."));
    EXPECT_EQ(contentOf(firstCopy), before);
    EXPECT_EQ(contentOf(key), keyText) << "made anew with the same key";
    EXPECT_THAT(namesInCertificate(certificate), ElementsAre("localhost", "127.0.0.1", "family-pc"));
    EXPECT_TRUE(letsIn(newCopy, certificate, "family-pc"));

    // Put back beside a key that cannot be read, which may be the owner's: the start stops, and nothing is
    // replaced or copied. With that key removed, as the start says, a new one is made, and the certificate
    // kept.
    std::filesystem::copy_file(firstCopy, certificate, std::filesystem::copy_options::overwrite_existing);
    std::ofstream(key) << "damaged";
    const auto spoilt = filesIn(folder);
    EXPECT_THAT(failureOf([&] { ensure({"family-pc"}); }),
                AllOf(StartsWith(key.string() + " is not a whole key"),
                      HasSubstr(" If the server made it, remove it and start the server again")));
    EXPECT_EQ(filesIn(folder), spoilt);
    std::filesystem::remove(key);
    EXPECT_THAT(ensure({"family-pc"}), HasSubstr("kept as " + certificate.string() + ".old-2."));
    EXPECT_EQ(contentOf(certificate.string() + ".old-2"), before);
    EXPECT_EQ(modeOf(key), 0600);
    EXPECT_EQ(contentOf(firstCopy), before);
    EXPECT_TRUE(letsIn(newCopy, certificate, "family-pc"));
}

// A name beside the certificate that a link holds, even one that leads nowhere, is its owner's: the copy of
// the certificate takes the next free name.
TEST_F(Certificates, ACopyOfTheCertificateTakesNoNameThatALinkHolds) {
    ensure({"localhost", "127.0.0.1"});
    const std::string before = contentOf(certificate);
    std::filesystem::remove(authority);
    std::filesystem::remove(authorityKey);
    ensure({"localhost"});
    const std::filesystem::path taken = certificate.string() + ".old-1";
    std::filesystem::create_symlink(folder / "nowhere", taken);

    EXPECT_THAT(ensure({"family-pc"}),
                HasSubstr("The certificate that was there is kept as " + certificate.string() + ".old-2."));
    EXPECT_TRUE(std::filesystem::is_symlink(taken));
    EXPECT_EQ(std::filesystem::read_symlink(taken), folder / "nowhere");
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
    EXPECT_EQ(contentOf(certificate.string() + ".old-2"), before);
}

// The clock said three days ahead at the first start, and was then put right; or the years have passed.
TEST_F(Certificates, OneOfItsOwnThatTheClockDisagreesWithIsMadeAnewAndAnAuthorityOutOfTimeIsTold) {
    using std::chrono::days;
    const std::vector<std::string> names{"localhost", "127.0.0.1"};
    const Clock::time_point now = noonOf(std::chrono::year{2030} / 6 / 1);
    ensureAt(now + days(3), names);
    const std::string copy = contentOf(authority);

    const std::string told = ensureAt(now, names);
    const std::string clock = ", and this computer's clock says 2030-06-01 12:00 UTC";
    EXPECT_EQ(told,
              certificate.string() + " is valid only from 2030-06-03 12:00 UTC" + clock +
                  ", so it was made anew, naming localhost, 127.0.0.1, and signed by the authority. The "
                  "players' copies of the authority take it once the authority is valid, as follows.\nThe "
                  "authority " +
                  authority.string() + " is valid only from 2030-06-03 12:00 UTC" + clock +
                  ", so a game whose clock agrees refuses this server. If this computer's clock is wrong, "
                  "set it right. If it is right, the games take the server from then on; to let them in "
                  "sooner, remove " +
                  authority.string() + ", " + authorityKey.string() + " and " + certificate.string() +
                  " and start the server again: it makes a new authority, which every player then has "
                  "to copy again.");
    EXPECT_EQ(contentOf(authority), copy);
    EXPECT_FALSE(letsIn(copy, certificate, "localhost", now));
    EXPECT_TRUE(letsIn(copy, certificate, "localhost", now + days(2)));
    EXPECT_THAT(ensureAt(now + days(1), names), StartsWith("The authority " + authority.string()));
    EXPECT_EQ(ensureAt(now + days(2), names), "");

    // What it says to do lets the players in at once, with a copy of the new authority.
    for (const auto& file : {authority, authorityKey, certificate}) {
        std::filesystem::remove(file);
    }
    EXPECT_THAT(ensureAt(now, names), StartsWith("Made the authority "));
    EXPECT_TRUE(letsIn(contentOf(authority), certificate, "localhost", now));

    const Clock::time_point later = noonOf(std::chrono::year{2061} / 6 / 1);
    const std::string laterClock = ", and this computer's clock says 2061-06-01 12:00 UTC";
    EXPECT_THAT(
        ensureAt(later, names),
        AllOf(StartsWith(certificate.string() + " was valid only until 2040-05-29 12:00 UTC" + laterClock +
                         ", so it was made anew"),
              HasSubstr("\nThe authority " + authority.string() +
                        " was valid only until 2060-05-24 12:00 UTC" + laterClock +
                        ", so a game whose clock agrees refuses this server. If this computer's clock is "
                        "wrong, set it right. If it is right, remove ")));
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
    // Games read a name that ends in a number as an address.
    for (const char* name : {"1.2.3.4.5", "pc.2", "pc.0x1f", "3221225991", "192.0.2.010"}) {
        EXPECT_FALSE(isCertifiableName(name)) << name;
    }
    EXPECT_TRUE(isCertifiableName("pc.2b"));
    EXPECT_THAT(addressesToReach("0.0.0.0"), testing::Contains("127.0.0.1"));
    EXPECT_THAT(addressesToReach("::"), testing::Not(testing::Contains(testing::StartsWith("fe80:"))));
    EXPECT_THAT(addressesToReach("::0:1"), ElementsAre("::1"));
}

TEST(OddAddresses, AreToldWithTheAddressToWrite) {
    const std::string zeros = "has zeros in front of its numbers, which some programs read as octal";
    const std::string otherwise = "is an IPv4 address written otherwise than as four plain numbers";
    for (const auto& [name, plain, why] : std::vector<std::tuple<std::string, std::string, std::string>>{
             {"192.000.002.010", "192.0.2.10", zeros},
             {"192.168.001.020", "192.168.1.20", zeros},
             {"3221225991", "192.0.2.7", otherwise},
             {"0xC0.0.2.7", "192.0.2.7", otherwise},
             {"0300.0.2.7", "192.0.2.7", otherwise},
             {"192.0.2", "192.0.0.2", otherwise},
         }) {
        const auto odd = oddAddress(name);
        ASSERT_TRUE(odd) << name;
        EXPECT_EQ(odd->plain, plain) << name;
        EXPECT_THAT(odd->why, StartsWith(why)) << name;
    }
    for (const char* name :
         {"192.0.2.10", "::ffff:192.0.2.10", "family-pc", "256.0.0.1", "1.2.3.4.5", "1.2.3.4 "}) {
        EXPECT_FALSE(oddAddress(name)) << name;
    }
}

// How a start of the server's program went: 0 when it listened, and was then ended, or else the status with
// which it stopped by itself; and all that it told its owner.
struct Started {
    int status = -1;
    std::string said;
};

// Starts the server until it says where it listens, and then, once `whileListening` has been given the port
// that it listens on first, ends it. Given `network`, shell lines that set up a network, it runs in a network
// of its own made by them; given `user`, as that user.
Started runServer(const std::vector<std::string>& arguments, const std::string& network = "",
                  const std::function<void(int)>& whileListening = {}, const std::string& user = "") {
    std::vector<std::string> words{MAROVELLE_SERVER};
    if (!network.empty()) {
        words = {"unshare", "--net", "sh", "-ec", network + "exec \"$0\" \"$@\"", MAROVELLE_SERVER};
    }
    if (!user.empty()) {
        const passwd* entry = getpwnam(user.c_str());
        const std::string group = entry != nullptr ? std::to_string(entry->pw_gid) : user;
        words.insert(words.begin(), {"setpriv", "--reuid=" + user, "--regid=" + group, "--clear-groups"});
    }
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> line;
    for (std::string& word : words) {
        line.push_back(word.data());
    }
    line.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    const std::string saidFile = testing::TempDir() + "said-" + std::to_string(getpid());
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, saidFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t process = 0;
    const bool started = posix_spawnp(&process, line[0], &actions, nullptr, line.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char byte = 0;
    std::string first;
    while (started && read(out[0], &byte, 1) == 1 && byte != '\n') {
        first += byte;
    }
    close(out[0]);
    if (!started) {
        return {};
    }
    const bool listening = byte == '\n';
    if (listening) {
        // "Listening on 127.0.0.1:PORT, ..."
        const std::string place = first.substr(0, first.find(','));
        if (whileListening) {
            whileListening(std::atoi(place.substr(place.rfind(':') + 1).c_str()));
        }
        kill(process, SIGTERM);
    }
    int status = 0;
    waitpid(process, &status, 0);
    Started run{listening ? 0 : WIFEXITED(status) ? WEXITSTATUS(status) : -1, contentOf(saidFile)};
    std::filesystem::remove(saidFile);
    return run;
}

TEST_F(Certificates, TheServerNamesWhereItListensOrWhatItIsTold) {
    const std::string data = folder.string();
    const Started plainly = runServer({"--data", data + "/a", "--port", "0"});
    ASSERT_EQ(plainly.status, 0);
    EXPECT_THAT(plainly.said, HasSubstr("marovelle-server: Only this computer can reach this server."));
    EXPECT_THAT(namesInCertificate(folder / "a" / "certificate.pem"),
                IsSupersetOf({"localhost", "127.0.0.1"}));
    ASSERT_EQ(runServer({"--data", data + "/a", "--port", "0", "--listen", "[::1]"}).status, 0);
    EXPECT_THAT(namesInCertificate(folder / "a" / "certificate.pem"), IsSupersetOf({"127.0.0.1", "::1"}));

    ASSERT_EQ(
        runServer({"--data", data + "/b", "--port", "0", "--name", "pc.example,10.1.2.3", "--name", "[::2]"})
            .status,
        0);
    // Loopback too, for the game beside the server; an address in brackets, as --listen takes it.
    EXPECT_THAT(namesInCertificate(folder / "b" / "certificate.pem"),
                ElementsAreArray({"localhost", "127.0.0.1", "::1", "pc.example", "10.1.2.3", "::2"}));

    // A name in other letters is named in the ASCII form that the games dial, as they read it by one rule.
    ASSERT_EQ(runServer({"--data", data + "/u", "--port", "0", "--name", "Bücher.example"}).status, 0);
    EXPECT_THAT(namesInCertificate(folder / "u" / "certificate.pem"),
                testing::Contains("xn--bcher-kva.example"));
    EXPECT_TRUE(certificateNames(folder / "u" / "certificate.pem", "bücher.example"));

    // Behind a proxy, the players dial the proxy, and it is the proxy that trusts the server's authority.
    const std::string authorityFile = (folder / "p" / "authority.pem").string();
    const Started proxied = runServer({"--data", data + "/p", "--port", "0", "--proxy", "127.0.0.1"});
    ASSERT_EQ(proxied.status, 0);
    EXPECT_THAT(
        proxied.said,
        AllOf(HasSubstr(". Let the proxy trust " + authorityFile + " in place of any authority"),
              HasSubstr("marovelle-server: The players reach this server through the proxy: each sets "
                        "servername to the proxy's name and port, and needs no copy of this server's "
                        "authority"),
              HasSubstr(", trusting this server's authority, " + authorityFile +
                        ", under the name localhost, and puts each player's address last in "
                        "X-Forwarded-For"),
              HasSubstr("is refused, so the game on this computer goes through the proxy too."),
              Not(HasSubstr("--listen")), Not(HasSubstr("firewall")), Not(HasSubstr("Copy "))));
    // A proxy on another computer is never the game on this one, whose requests come from loopback.
    const Started elsewhere =
        runServer({"--data", data + "/p", "--port", "0", "--proxy", "192.0.2.7"}, "", [](int port) {
            const auto answer = post(clientContext().get(), "127.0.0.1", port, "/tolvenrik/dravellogin.php",
                                     "systemCall=checkLogin&accountx=987654321&passx=x", "");
            EXPECT_TRUE(answer && answer->status == 200) << "not refused as the proxy's";
        });
    ASSERT_EQ(elsewhere.status, 0);
    EXPECT_THAT(elsewhere.said,
                AllOf(HasSubstr(" is refused. The game on this computer is no proxy, so it may "
                                "also reach this server directly, at 127.0.0.1:"),
                      Not(HasSubstr("goes through the proxy"))));

    // What was wrong, and then the usage.
    for (const auto& [wrong, told] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--listen", "family-pc"},
              "not a name. Give the address with --listen and the name with --name"},
             {{"--listen", "family-pc:8443"}, " --port 8443 --name family-pc\n"},
             {{"--listen", "192.0.2.8:8443"}, "the port goes in --port: --listen 192.0.2.8 --port 8443\n"},
             {{"--listen", "[2001:db8::8]:8443"}, "--listen 2001:db8::8 --port 8443\n"},
             {{"--listen", "a b"}, "\"a b\" is none"},
             {{"--listen", "192.168.001.020"},
              "--listen takes an address written plainly, and 192.168.001.020 has zeros in front of its "
              "numbers, "
              "which some programs read as octal. Write it as 192.168.1.20: --listen 192.168.1.20\n"},
             {{"--listen", "0300.0.2.7:8443"}, "Write it as 192.0.2.7: --listen 192.0.2.7 --port 8443\n"},
             {{"--listen", "192.0.2.1:99999"},
              "the port goes in --port: --listen 192.0.2.1 (99999 is no port: a port is a number from 0 to "
              "65535)\n"},
             {{"--listen", "fe80::1"}, "--listen cannot take fe80::1: it is a link-local address"},
             {{"--name", "pc,192.0.2.010"},
              "--name takes addresses written plainly, and 192.0.2.010 has zeros in front of its numbers"},
             {{"--name", "3221225991"}, "Write it as 192.0.2.7: --name 192.0.2.7\n"},
             {{"--name", "a,IP:1.2.3.4"}, "\"IP:1.2.3.4\" is neither"},
             {{"--name", ""}, "was given none"},
             {{"--listen", "::ffff:127.0.0.1"},
              "--listen takes an IPv4 address as it is, and ::ffff:127.0.0.1 is 127.0.0.1 written as IPv6, "
              "which "
              "the games do not take for the address that they dial. Write it as 127.0.0.1: --listen "
              "127.0.0.1\n"},
             {{"--name", "::ffff:10.77.0.1"}, "Write it as 10.77.0.1: --name 10.77.0.1\n"},
             {{"--listen", "10.77.0.1."},
              "--listen takes an address without a dot at the end, and 10.77.0.1. has one: --listen "
              "10.77.0.1\n"},
             {{"--listen", "10.77.0.1.:8443"}, ": --listen 10.77.0.1 --port 8443\n"},
             {{"--listen", "family-pc.:8443"}, " --port 8443 --name family-pc\n"},
             {{"--name", "family-pc."},
              "--name takes names and addresses without a dot at the end, and family-pc. has one: --name "
              "family-pc\n"},
             {{"--port", "65536"}, "--port takes a number from 0 to 65535"},
             {{"--listen"}, "--listen needs a value"},
             {{"--lisen", "::1"}, "there is no option --lisen"},
         }) {
        std::vector<std::string> arguments{"--data", data + "/c", "--port", "0"};
        arguments.insert(arguments.end(), wrong.begin(), wrong.end());
        const Started started = runServer(arguments);
        EXPECT_EQ(started.status, 2) << wrong.front();
        EXPECT_THAT(started.said,
                    AllOf(StartsWith("marovelle-server: "), HasSubstr(told), HasSubstr("\nusage: ")));
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "c"));
}

TEST_F(Certificates, AServerThatCannotListenSaysWhyAndChangesNothing) {
    const Listener taken("127.0.0.1", 0);
    const std::string port = std::to_string(taken.port());
    const Started started = runServer({"--data", (folder / "d").string(), "--port", port});
    EXPECT_EQ(started.status, 1);
    EXPECT_THAT(started.said, HasSubstr("marovelle-server: cannot listen on 127.0.0.1 port " + port +
                                        ": the port is in use. Another program, perhaps a server that still "
                                        "runs, listens there: stop it, or give another port with --port."));
    EXPECT_FALSE(std::filesystem::exists(folder / "d"));
}

// A key kept under a passphrase cannot be read by a server that starts by itself. Asked for on the terminal,
// the passphrase held the start up; and the key, unread, was replaced.
TEST_F(Certificates, AKeyThatNeedsAPassphraseIsNotAskedForAndTheStartSaysHowToKeepItWithoutOne) {
    const Chain chain;
    const std::filesystem::path data = folder / "the owner's files";
    std::filesystem::create_directories(data);
    std::ofstream(data / "certificate.pem") << pemOf(chain.served.certificate.get());
    writePem(data / "key.pem", chain.served.key.get(), "secret");
    const auto whole = filesIn(data);

    const Started started = runServer({"--data", data.string(), "--port", "0", "--name", "game.example.org"});
    EXPECT_EQ(started.status, 1);
    EXPECT_THAT(started.said,
                AllOf(StartsWith("marovelle-server: " + (data / "key.pem").string() +
                                 " needs a passphrase, which the server does not ask for, as it "
                                 "starts by itself; nothing was changed. Keep the key without a "
                                 "passphrase."),
                      Not(HasSubstr("pass phrase"))));
    EXPECT_EQ(filesIn(data), whole) << "no authority either";

    // The command that it gives does it, once it has the passphrase.
    const std::string told = started.said.substr(0, started.said.find('\n'));
    const std::size_t command = told.find("openssl pkey ");
    ASSERT_NE(command, std::string::npos) << told;
    if (std::system("command -v openssl >/dev/null") != 0) {
        GTEST_SKIP() << "openssl is not installed, to try the command with";
    }
    const std::string line = "openssl pkey -passin pass:secret " + told.substr(command + 13);
    ASSERT_EQ(std::system(line.c_str()), 0) << line;
    EXPECT_EQ(modeOf(data / "key.pem"), 0600);
    EXPECT_THAT(runServer({"--data", data.string(), "--port", "0", "--name", "game.example.org"}).said,
                HasSubstr("is served as it is"));
    EXPECT_EQ(contentOf(data / "certificate.pem"), whole.at(data / "certificate.pem"));
}

// The owner's files as a public authority's often come, root's and readable by root alone, and the server
// run as another user: they were taken for none, replaced, and kept in empty copies. Then only the first was
// told, and the owner who did as told was told the same of the next.
TEST_F(Certificates, FilesThatTheServersUserCannotReadAreNeverReplacedAndTheStartSaysWhose) {
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || nobody == nullptr || std::system("command -v setpriv >/dev/null") != 0) {
        GTEST_SKIP() << "the files are root's, and the server runs as nobody, which needs root and setpriv";
    }
    const Chain chain;
    const std::filesystem::path owners = folder / "owner's";
    const std::filesystem::path keyOnly = folder / "key only";
    const std::filesystem::path earlier = folder / "earlier";
    const std::filesystem::path ours = folder / "ours";
    for (const auto& data : {owners, keyOnly, earlier, ours}) {
        std::filesystem::create_directories(data);
        chown(data.c_str(), nobody->pw_uid, nobody->pw_gid);
    }
    for (const auto& data : {owners, keyOnly}) {
        std::ofstream(data / "certificate.pem")
            << pemOf(chain.served.certificate.get()) + pemOf(chain.issuer.certificate.get());
        writePem(data / "key.pem", chain.served.key.get());
    }
    // An earlier server's, which would be kept in a copy as it is made anew, and the copy was empty.
    for (const char* file : {"certificate.pem", "key.pem"}) {
        std::filesystem::copy_file(std::filesystem::path(SERVER_FOLDERS) / "earlier_server" / file,
                                   earlier / file);
    }
    // A folder of the server's own, its authority too, with the certificate in another group.
    ensureCertificate({.certificateFile = ours / "certificate.pem",
                       .keyFile = ours / "key.pem",
                       .names = {"game.example.org"}});
    chown((ours / "certificate.pem").c_str(), 0, nobody->pw_gid);
    for (const auto& data : {owners, keyOnly, earlier, ours}) {
        for (const auto& [file, text] : filesIn(data)) {
            chmod(file.c_str(), 0600);
        }
    }
    chmod((keyOnly / "certificate.pem").c_str(), 0644);
    const auto start = [&](const std::filesystem::path& data) {
        return runServer({"--data", data.string(), "--port", "0", "--name", "game.example.org"}, "", {},
                         "nobody");
    };
    // As a shell takes it whole, since the folders' names have a quote or a space in them.
    const auto quoted = [](const std::filesystem::path& file) {
        const std::string name = file.string();
        return name.find_first_of("' ") == std::string::npos
                   ? name
                   : "'" + std::regex_replace(name, std::regex("'"), "'\\''") + "'";
    };
    const group* nobodys = getgrgid(nobody->pw_gid);
    const std::string inGroup = nobodys != nullptr ? nobodys->gr_name : std::to_string(nobody->pw_gid);
    // The files stay root's, as those that another program renews do, and the group of the server's user may
    // read them.
    const auto toldOne = [&](const std::filesystem::path& file) {
        return "marovelle-server: " + file.string() +
               " cannot be opened: it belongs to the user root and the group root, with mode 600, and this "
               "server runs as the user nobody, who may not read it; nothing was changed. Let the user "
               "nobody "
               "read it, as root with: chgrp " +
               inGroup + " " + quoted(file) + " && chmod g+r " + quoted(file) +
               "; or start the server as a user who may. If the server made it, remove it and start the "
               "server again: it makes it anew.\n";
    };
    const auto toldBoth = [&](const std::filesystem::path& data) {
        const std::filesystem::path key = data / "key.pem";
        const std::filesystem::path certificate = data / "certificate.pem";
        return "marovelle-server: " + key.string() + " and " + certificate.string() +
               " cannot be opened: they belong to the user root and the group root, with mode 600, and this "
               "server runs as the user nobody, who may not read them; nothing was changed. Let the user "
               "nobody read them, as root with: chgrp " +
               inGroup + " " + quoted(key) + " " + quoted(certificate) + " && chmod g+r " + quoted(key) +
               " " + quoted(certificate) +
               "; or start the server as a user who may. If the server made them, remove them and start the "
               "server again: it makes them anew.\n";
    };
    for (const auto& [data, told] : std::vector<std::pair<std::filesystem::path, std::string>>{
             {owners, toldBoth(owners)},
             {keyOnly, toldOne(keyOnly / "key.pem")},
             {earlier, toldBoth(earlier)},
             // Every file, each with its owner, and only the certificate and its key are to be made anew.
             {ours, "marovelle-server: " + (ours / "key.pem").string() + ", " +
                        (ours / "authority.pem").string() + ", " + (ours / "authority-key.pem").string() +
                        " and " + (ours / "certificate.pem").string() +
                        " cannot be opened: " + (ours / "key.pem").string() +
                        " belongs to the user root and the group root, with mode 600, " +
                        (ours / "authority.pem").string() +
                        " to the user root and the group root, with mode 600, " +
                        (ours / "authority-key.pem").string() +
                        " to the user root and the group root, with mode 600, " +
                        (ours / "certificate.pem").string() + " to the user root and the group " + inGroup +
                        ", with mode 600, and this server runs as the user nobody, who may not read them; "
                        "nothing was changed. Let the user nobody read them, as root with: chgrp " +
                        inGroup + " " + quoted(ours / "key.pem") + " " + quoted(ours / "authority.pem") +
                        " " + quoted(ours / "authority-key.pem") + " && chmod g+r " +
                        quoted(ours / "key.pem") + " " + quoted(ours / "authority.pem") + " " +
                        quoted(ours / "authority-key.pem") + " " + quoted(ours / "certificate.pem") +
                        "; or start the server as a user who may. If the server made " +
                        (ours / "key.pem").string() + " and " + (ours / "certificate.pem").string() +
                        ", remove them and start the server again: it makes them anew.\n"},
         }) {
        const auto before = filesIn(data);
        const Started started = start(data);
        EXPECT_EQ(started.status, 1);
        EXPECT_EQ(started.said, told);
        EXPECT_EQ(filesIn(data), before) << "no authority, and no copy";
    }

    // What it says to do, done once, lets it start, and the owner's are served as they are.
    const auto doAsTold = [](const std::string& said) {
        const std::size_t from = said.find("as root with: ") + 14;
        return std::system(said.substr(from, said.find("; or start") - from).c_str());
    };
    for (const auto& data : {owners, keyOnly, ours}) {
        const auto theirs = filesIn(data);
        EXPECT_EQ(doAsTold(start(data).said), 0) << data;
        const Started started = start(data);
        EXPECT_EQ(started.status, 0) << started.said;
        if (data != ours) {
            EXPECT_THAT(started.said, HasSubstr("which another authority signed, is served as it is."));
        }
        for (const char* file : {"certificate.pem", "key.pem"}) {
            EXPECT_EQ(contentOf(data / file), theirs.at(data / file)) << data / file;
        }
    }
}

TEST_F(Certificates, AChainInTheWrongOrderIsServedInOrderAndTheGamesTakeIt) {
    const Chain chain;
    const std::string reversed =
        pemOf(chain.issuer.certificate.get()) + pemOf(chain.served.certificate.get());
    std::ofstream(certificate) << reversed;
    writePem(key, chain.served.key.get());
    bool letIn = false;
    const Started started = runServer(
        {"--data", folder.string(), "--port", "0", "--name", "game.example.org"}, "", [&](int port) {
            letIn = handshakeLetsIn(pemOf(chain.root.certificate.get()), port, "game.example.org");
        });
    EXPECT_EQ(started.status, 0) << started.said;
    EXPECT_TRUE(letIn);
    EXPECT_EQ(contentOf(certificate), reversed);
}

// The owner may put a new certificate in place while the server starts, as a renewal does, by moving it over
// the old one. Whichever of the two the start read, it serves that one and tells of that one: here the other
// names only "stranger", with the same key, so a start that checked one and served the other shows.
TEST_F(Certificates, WhatTheStartCheckedIsWhatItServes) {
    const Chain chain;
    putChain(chain);
    const Made stranger = make(
        {.title = "stranger", .names = "DNS:stranger", .signer = &chain.issuer, .key = chain.served.key});
    const std::filesystem::path whole = folder / "whole.pem";
    const std::filesystem::path other = folder / "other.pem";
    std::filesystem::copy_file(certificate, whole);
    std::ofstream(other) << pemOf(stranger.certificate.get()) + pemOf(chain.issuer.certificate.get());
    const std::string pidFile = (folder / "swapper.pid").string();
    const std::string into = " " + (folder / "swapped.pem").string();
    const std::string swapper = "while :; do cp " + whole.string() + into + "; mv -f" + into + " " +
                                certificate.string() + "; cp " + other.string() + into + "; mv -f" + into +
                                " " + certificate.string() + "; done";
    ASSERT_EQ(std::system(("timeout 60 sh -c '" + swapper + "' & echo $! >" + pidFile).c_str()), 0);
    int served = 0;
    int strangers = 0;
    for (int start = 0; start < 12; ++start) {
        bool letIn = false;
        const Started started = runServer(
            {"--data", folder.string(), "--port", "0", "--name", "game.example.org"}, "", [&](int port) {
                letIn = handshakeLetsIn(pemOf(chain.root.certificate.get()), port, "game.example.org");
            });
        EXPECT_EQ(started.status, 0) << started.said;
        const bool toldOfStranger = started.said.find("stranger") != std::string::npos;
        EXPECT_NE(letIn, toldOfStranger) << started.said;
        ++(letIn ? served : strangers);
    }
    kill(std::stoi(contentOf(pidFile)), SIGTERM);
    // Both are seen in most runs; either alone still holds the rule.
    std::cout << "served the whole chain " << served << " times, the stranger " << strangers << '\n';
    EXPECT_EQ(contentOf(whole),
              pemOf(chain.served.certificate.get()) + pemOf(chain.issuer.certificate.get()));
}

// A link is the owner's, as one to a volume that is mounted later: it was replaced by a file of the
// server's while it led nowhere, and the server's own certificate was written over it.
TEST_F(Certificates, ALinkIsNeverReplacedAndOneThatLeadsNowhereStopsTheStart) {
    const Chain chain;
    const std::filesystem::path volume = folder / "volume";
    std::filesystem::create_symlink(volume / "certificate.pem", certificate);
    std::filesystem::create_symlink(volume / "key.pem", key);
    const auto links = filesIn(folder);
    EXPECT_EQ(
        failureOf([&] { ensure({"game.example.org"}); }),
        key.string() + " is a link to " + (volume / "key.pem").string() +
            ", which is not there, as when it is on a volume that is not mounted yet. " +
            certificate.string() + " is a link to " + (volume / "certificate.pem").string() +
            ", which is not there, as when it is on a volume that is not mounted yet. Nothing was changed: "
            "a link is its owner's, and the server never replaces one. Let them lead to their files, as by "
            "mounting what holds them, and start the server again; or, for the server to make files of its "
            "own there, remove the links.");
    EXPECT_EQ(filesIn(folder), links) << "no authority either";
    // Mounted, as it says: served as it is, through the links.
    std::filesystem::create_directories(volume);
    std::ofstream(volume / "certificate.pem")
        << pemOf(chain.served.certificate.get()) + pemOf(chain.issuer.certificate.get());
    writePem(volume / "key.pem", chain.served.key.get());
    trustHere(chain.root);
    const std::string served = contentOf(volume / "certificate.pem");
    EXPECT_THAT(ensure({"game.example.org"}),
                HasSubstr("which another authority signed, is served as it is."));
    EXPECT_TRUE(std::filesystem::is_symlink(certificate) && std::filesystem::is_symlink(key));
    EXPECT_EQ(contentOf(volume / "certificate.pem"), served);

    // A certificate of the server's own behind a link, which would have to be made anew.
    std::filesystem::remove(certificate);
    std::filesystem::remove(key);
    ensure({"localhost"});
    std::filesystem::rename(certificate, volume / "ours.pem");
    std::filesystem::create_symlink(volume / "ours.pem", certificate);
    const auto before = filesIn(folder);
    const std::string ours = contentOf(volume / "ours.pem");
    EXPECT_EQ(
        failureOf([&] { ensure({"family-pc"}); }),
        certificate.string() + " did not name family-pc, so it is to be made anew; but " +
            certificate.string() + " is a link to " + (volume / "ours.pem").string() +
            ", and a link is its owner's, which the server never replaces nor writes through; nothing was "
            "changed. Put a file there that needs no change, or remove the link for the server to make its "
            "own.");
    EXPECT_EQ(filesIn(folder), before);
    EXPECT_EQ(contentOf(volume / "ours.pem"), ours);
    std::filesystem::remove(certificate);
    EXPECT_THAT(ensure({"family-pc"}), HasSubstr("was not there, so it was made anew"));
    EXPECT_FALSE(std::filesystem::is_symlink(certificate));
}

// Every entry of a folder as it stands: its kind and mode, and what it holds or where it leads.
std::map<std::string, std::string> listingOf(const std::filesystem::path& folder) {
    std::map<std::string, std::string> listing;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        struct stat about {};
        lstat(entry.path().c_str(), &about);
        std::array<char, 16> mode{};
        std::snprintf(mode.data(), mode.size(), "%06o", about.st_mode);
        std::string told = mode.data();
        if (S_ISLNK(about.st_mode)) {
            told += " -> " + std::filesystem::read_symlink(entry.path()).string();
        } else if (S_ISREG(about.st_mode)) {
            told += " " + contentOf(entry.path());
        }
        listing[entry.path().filename().string()] = told;
    }
    return listing;
}

// The file whose writing meets a full disk, if any.
std::filesystem::path full;

// A start that could not write one of its files had written the authority's key and a copy of the
// certificate, and not the authority, and had removed the owner's link that stood at FILE.new; the next start
// refused the authority as damaged. Now, whichever file cannot be written, the folder is as it was, links and
// all; and once it can be, the start goes through.
TEST_F(Certificates, AStartThatCannotWriteOneOfItsFilesLeavesTheFolderAsItWas) {
    // One that an earlier server made, without its key, that misses a name: the start makes the authority,
    // keeps a copy, and makes a key and a certificate.
    copyFolder("earlier_server");
    std::filesystem::remove(key);
    const std::filesystem::path elsewhere = folder / "elsewhere";
    std::ofstream(elsewhere) << "the owner's";
    std::filesystem::create_symlink(elsewhere, folder / "notes");
    const std::filesystem::path copy = certificate.string() + ".old-1";
    writeFault = [](const std::filesystem::path& file) { return file == full ? ENOSPC : 0; };
    for (const std::filesystem::path& file : {authorityKey, copy, key, certificate, authority}) {
        const std::filesystem::path partial = file.string() + ".new";
        const std::vector<std::pair<std::function<void()>, std::string>> faults{
            {[&] { std::filesystem::create_symlink(elsewhere, partial); },
             "the server writes it first beside its place, as " + partial.string() + ", and a link to " +
                 elsewhere.string() +
                 " stands there, which this start did not make and never replaces nor removes; nothing was "
                 "changed. Move it away, and start the server again."},
            {[&] { std::filesystem::create_directory(partial); }, "and a folder stands there"},
            {[&] { full = file; }, "No space left on device; nothing was changed."},
        };
        for (const auto& [fault, told] : faults) {
            fault();
            const auto before = listingOf(folder);
            EXPECT_THAT(failureOf([&] { ensure({"family-pc"}); }),
                        AllOf(StartsWith("cannot write " + file.string() + ": "), HasSubstr(told)));
            EXPECT_EQ(listingOf(folder), before) << file;
            std::filesystem::remove(partial);
            full.clear();
        }
    }
    EXPECT_EQ(contentOf(elsewhere), "the owner's");

    // A link that comes to stand in the place of one as the others are written: what moved in goes back.
    const auto before = listingOf(folder);
    writeFault = [](const std::filesystem::path& file) {
        if (file.filename() == "authority.pem") {
            std::filesystem::create_symlink(file.parent_path() / "elsewhere", file);
        }
        return 0;
    };
    EXPECT_EQ(failureOf([&] { ensure({"family-pc"}); }),
              "cannot write " + authority.string() + ": a link to " + elsewhere.string() +
                  " came to stand there meanwhile; nothing was changed. Once it can be written, start the "
                  "server again.");
    writeFault = nullptr;
    std::filesystem::remove(authority);
    EXPECT_EQ(listingOf(folder), before);

    // As the failures say: once nothing stands in the way, the start goes through.
    EXPECT_THAT(ensure({"family-pc"}), HasSubstr("did not name family-pc, so it was made anew"));
    auto after = listingOf(folder);
    for (const char* made : {"authority.pem", "authority-key.pem", "key.pem", "certificate.pem.old-1"}) {
        EXPECT_EQ(after.erase(made), 1U) << made;
    }
    EXPECT_NE(after.at("certificate.pem"), before.at("certificate.pem"));
    after.erase("certificate.pem");
    auto kept = before;
    kept.erase("certificate.pem");
    EXPECT_EQ(after, kept) << "nothing else, nor anything left beside";
    EXPECT_TRUE(letsIn(contentOf(authority), certificate, "family-pc"));
}

// A start that is ended after writing its files beside their places, as by a power cut, leaves them there.
// The next start told one of them, and once it was moved away the next one, one start each. Now it tells them
// all, and moving them away, as it says, lets the start through.
TEST_F(Certificates, WhatAnEndedStartLeftBesideIsToldAllAtOnce) {
    copyFolder("earlier_server");
    std::filesystem::remove(key);
    const pid_t child = fork();
    if (child == 0) {
        writeFault = [](const std::filesystem::path& file) {
            if (file.filename() == "authority.pem") {
                _exit(9);
            }
            return 0;
        };
        ensure({"family-pc"});
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
    std::vector<std::string> files;
    std::vector<std::string> standing;
    for (const std::filesystem::path& file :
         {authorityKey, std::filesystem::path(certificate.string() + ".old-1"), key, certificate,
          authority}) {
        files.push_back(file.string());
        standing.push_back("a file at " + file.string() + ".new");
    }
    const auto before = listingOf(folder);
    EXPECT_EQ(failureOf([&] { ensure({"family-pc"}); }),
              "cannot write " + listed(files, " and ") +
                  ": the server writes each first beside its place, and " + listed(standing, " and ") +
                  " stand there, which this start did not make and never replaces nor removes; nothing was "
                  "changed. Move them away, and start the server again.");
    EXPECT_EQ(listingOf(folder), before);
    const std::filesystem::path away = folder / "away";
    std::filesystem::create_directory(away);
    for (const std::string& file : files) {
        std::filesystem::rename(file + ".new", away / std::filesystem::path(file + ".new").filename());
    }
    EXPECT_THAT(ensure({"family-pc"}), HasSubstr("did not name family-pc, so it was made anew"));
}

// The owner put a certificate of their own in place of the server's while the start wrote the new one: the
// start moved its own in and removed the owner's. Now it stops and leaves the owner's file where they put it.
TEST_F(Certificates, AFileMovedInWhileTheStartWritesIsTheOwnersAndStaysWhereItWasPut) {
    ensure({"localhost"});
    const auto before = listingOf(folder);
    writeFault = [](const std::filesystem::path& file) {
        if (file.filename() == "certificate.pem") {
            std::ofstream(file.string() + ".renewed") << "the owner's renewal";
            std::filesystem::rename(file.string() + ".renewed", file);
        }
        return 0;
    };
    EXPECT_EQ(failureOf([&] { ensure({"family-pc"}); }),
              "cannot write " + certificate.string() +
                  ": another file came to stand there meanwhile, which the server never replaces; nothing "
                  "was changed. Once it can be written, start the server again.");
    writeFault = nullptr;
    auto after = listingOf(folder);
    EXPECT_EQ(contentOf(certificate), "the owner's renewal");
    after.erase("certificate.pem");
    auto rest = before;
    rest.erase("certificate.pem");
    EXPECT_EQ(after, rest);
}

// How a volume takes a start's moves: with every flag of renameat2; with none, as NFS or ZFS before 2.2; or,
// as some FUSE file systems, with neither flags nor second names of a file.
struct Volume {
    std::string kind;
    bool flags = true;
    bool links = true;
};

Volume volume;
// The steps of moving in taken so far, and those that meet a full disk.
int stepsTaken = 0;
std::set<int> failingSteps;

int onTheVolume(MoveStep step, const std::filesystem::path& /*to*/) {
    if (!volume.flags && (step == MoveStep::noReplace || step == MoveStep::exchange)) {
        return EINVAL;
    }
    if (!volume.links && step == MoveStep::link) {
        return EPERM;
    }
    return failingSteps.contains(++stepsTaken) ? ENOSPC : 0;
}

void copyWhole(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::remove_all(to);
    std::filesystem::copy(from, to);
}

// On a volume that cannot swap two names, a move that failed once the certificate had been replaced left the
// new one in place, signed by an authority whose key the rollback had just removed, and the start said that
// nothing was changed. Now each step of moving in is undone in reverse, a replace that cannot be swapped
// comes last with what it replaces kept aside, and whichever step fails on whichever volume, the folder is as
// it was. Where an undo fails too, "nothing was changed" is said only where the folder shows it.
TEST_F(Certificates, AMoveThatFailsAtAnyStepOnAnyVolumeLeavesTheFolderAsItWas) {
    const std::filesystem::path saved = folder.string() + "-as-read";
    for (const bool twoReplaced : {false, true}) {
        moveFault = nullptr;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        copyFolder("earlier_server");
        if (twoReplaced) {
            // Served as before beside a new authority, whose file holds it too: a new name rewrites both.
            ensure({"localhost"});
            ASSERT_EQ(certificatesIn(contentOf(authority)).size(), 2U);
        } else {
            // Without its key: a new authority, its key, a copy, a key and the certificate.
            std::filesystem::remove(key);
        }
        copyWhole(folder, saved);
        const auto before = listingOf(folder);
        for (const Volume& kind : {Volume{"every flag", true, true}, Volume{"no flags", false, true},
                                   Volume{"no flags nor links", false, false}}) {
            volume = kind;
            moveFault = onTheVolume;
            for (int step = 1;; ++step) {
                int taken = 0;
                for (const bool undoFails : {false, true}) {
                    copyWhole(saved, folder);
                    stepsTaken = 0;
                    failingSteps = undoFails ? std::set{step, step + 1} : std::set{step};
                    std::string told;
                    const std::string failure = failureOf([&] { told = ensure({"family-pc"}); });
                    taken = undoFails ? taken : stepsTaken;
                    const auto after = listingOf(folder);
                    const std::string at = kind.kind + ", step " + std::to_string(step) +
                                           (undoFails ? " and its undo" : "") + (twoReplaced ? ", two" : "");
                    if (!failure.empty()) {
                        EXPECT_EQ(failure.find("; nothing was changed.") != std::string::npos,
                                  after == before)
                            << at << ": " << failure;
                        EXPECT_TRUE(undoFails || after == before) << at << ": " << failure;
                        if (after != before) {
                            EXPECT_THAT(failure, HasSubstr("it could not all be put back as it was: ")) << at;
                        }
                    } else {
                        EXPECT_TRUE(letsIn(contentOf(authority), certificate, "family-pc")) << at;
                        // What was replaced goes once all are in, or is told where it cannot.
                        const auto leftOver = [](const std::string& name) {
                            return name.ends_with(".new") || name == "certificate.pem.old-2" ||
                                   name == "authority.pem.old-1";
                        };
                        const bool left = std::ranges::any_of(
                            after, [&](const auto& entry) { return leftOver(entry.first); });
                        EXPECT_EQ(left, told.find("could not remove") != std::string::npos) << at << told;
                        // "remove them before the server starts again"
                        for (const auto& [name, entry] : after) {
                            if (leftOver(name)) {
                                EXPECT_THAT(told, HasSubstr((folder / name).string() + ", which held")) << at;
                                std::filesystem::remove(folder / name);
                            }
                        }
                    }
                    // "Put it back with …, and then …": the commands that it gives, run as its owner would.
                    if (const auto with = failure.find("Put it back with "); with != std::string::npos) {
                        const auto from = with + std::string_view("Put it back with ").size();
                        const std::string commands =
                            failure.substr(from, failure.find(", and then", from) - from);
                        EXPECT_EQ(std::system(commands.c_str()), 0) << at << ": " << commands;
                        EXPECT_EQ(listingOf(folder), before) << at << ": " << commands;
                    }
                    // The remedy followed, once the disk has room: started again on the same volume from
                    // whatever the failure left, the start serves the new name, and leaves nothing over.
                    failingSteps.clear();
                    std::string again;
                    EXPECT_EQ(failureOf([&] { again = ensure({"family-pc"}); }), "") << at << ": " << failure;
                    EXPECT_TRUE(letsIn(contentOf(authority), certificate, "family-pc")) << at;
                    EXPECT_THAT(again, Not(HasSubstr("could not remove"))) << at;
                    EXPECT_FALSE(std::ranges::any_of(listingOf(folder), [](const auto& entry) {
                        return entry.first.ends_with(".new");
                    })) << at;
                }
                if (taken < step) {
                    break;
                }
            }
        }
    }
    std::filesystem::remove_all(saved);
}

// An owner's certificate that the TLS context refuses, on a folder with no authority: the start told of the
// authority that it had made, "Copy it, once, to each other computer", stopped, and left the authority, its
// key and the archive. Now what is served is judged as the TLS context takes it before anything is made,
// and doing what the start says, putting a certificate that a game takes in its place, lets it through.
TEST_F(Certificates, AStartThatCannotUseTheOwnersCertificateLeavesTheFolderAsItWas) {
    for (const auto& [fault, reason] : std::vector<std::pair<std::function<void(Chain&)>, std::string>>{
             {[](Chain& chain) {
                  chain.served = make({.title = "game.example.org",
                                       .names = "DNS:game.example.org",
                                       .signer = &chain.issuer,
                                       .sha1 = true});
              },
              "the certificate \"game.example.org\" is refused: ca md too weak"},
             {[](Chain& chain) {
                  chain.issuer = make({.title = "Pretend Issuer", .signer = &chain.root, .rsaBits = 1024});
                  chain.served = makeCertificate("game.example.org", "DNS:game.example.org", &chain.issuer);
              },
              "the authority \"Pretend Issuer\" that is served after it is refused: ca key too small"},
         }) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Chain chain;
        fault(chain);
        putChain(chain);
        const auto before = listingOf(folder);
        const std::vector<std::string> start{"--data", folder.string(), "--port",
                                             "0",      "--name",        "game.example.org"};
        const Started stopped = runServer(start);
        EXPECT_EQ(stopped.status, 1) << stopped.said;
        EXPECT_THAT(stopped.said,
                    AllOf(HasSubstr("marovelle-server: cannot use the certificate with its key: " + reason +
                                    "; nothing was changed.\n"),
                          HasSubstr(certificate.string() + ", which another authority signed, would be "
                                                           "served as it is. "),
                          HasSubstr("Put "), Not(HasSubstr("Made the authority")),
                          Not(HasSubstr("is served as it is"))));
        EXPECT_EQ(listingOf(folder), before) << reason;

        putChain(Chain{});
        const Started started = runServer(start);
        EXPECT_EQ(started.status, 0) << started.said;
        EXPECT_THAT(started.said, HasSubstr("Made the authority " + authority.string()));
    }
}

// A disk so full that the archive could not be made stopped the start once the authority, the certificate
// and their keys were in, and they stayed. Now the archive is made beside its place with the others, before
// any is moved in, and a start that cannot make it leaves the folder as it was: through the seam of a full
// disk, and on a small volume of its own filled to each of many points, where the server either serves
// whole or stops having changed nothing.
TEST_F(Certificates, AStartThatCannotMakeItsArchiveLeavesTheFolderAsItWas) {
    const std::filesystem::path archive = folder / "archive.sqlite";
    const Write made{.file = archive,
                     .content = "",
                     .mode = S_IRUSR | S_IWUSR,
                     .was = std::nullopt,
                     .make = Archive::make};
    writeFault = [](const std::filesystem::path& file) {
        return file.filename() == "archive.sqlite" ? ENOSPC : 0;
    };
    EXPECT_EQ(
        failureOf([&] {
            ensureCertificate(
                {.certificateFile = certificate, .keyFile = key, .names = {"localhost"}, .alsoMade = {made}});
        }),
        "cannot write " + archive.string() +
            ": No space left on device; nothing was changed. Once it can be written, start the server "
            "again.");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    writeFault = nullptr;
    ensureCertificate(
        {.certificateFile = certificate, .keyFile = key, .names = {"localhost"}, .alsoMade = {made}});
    EXPECT_TRUE(std::filesystem::exists(archive));
    EXPECT_EQ(modeOf(archive), 0600U);
    // An archive that is there is left as it is.
    const std::string kept = contentOf(archive);
    ensureCertificate(
        {.certificateFile = certificate, .keyFile = key, .names = {"localhost"}, .alsoMade = {made}});
    EXPECT_EQ(contentOf(archive), kept);

    // One that is there and cannot be opened stops the start before anything is made beside it.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(archive) << std::string(4096, 'x');
    const auto before = listingOf(folder);
    const Started damaged = runServer({"--data", folder.string(), "--port", "0"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_EQ(damaged.said, "marovelle-server: file is not a database\n");
    EXPECT_EQ(listingOf(folder), before);
    std::filesystem::remove(archive);

    const std::filesystem::path volume = folder / "volume";
    std::filesystem::create_directories(volume);
    if (mount("tmpfs", volume.c_str(), "tmpfs", 0, "size=256k") != 0) {
        GTEST_SKIP() << "cannot mount a small volume here: " << std::strerror(errno);
    }
    const std::filesystem::path data = volume / "data";
    int full = 0;
    for (int room = 4; room <= 64; room += 4) {
        std::filesystem::remove_all(data);
        std::filesystem::remove(volume / "filling");
        std::filesystem::create_directories(data);
        struct statvfs space {};
        statvfs(volume.c_str(), &space);
        const auto free = static_cast<long>(space.f_bavail * space.f_frsize);
        std::ofstream(volume / "filling")
            << std::string(static_cast<std::size_t>(std::max(0L, free - room * 1024L)), 'x');
        const Started run = runServer({"--data", data.string(), "--port", "0"});
        if (run.status == 0) {
            EXPECT_TRUE(std::filesystem::exists(data / "archive.sqlite")) << room;
            continue;
        }
        full += run.said.find("database or disk is full") != std::string::npos ? 1 : 0;
        EXPECT_THAT(run.said, AllOf(HasSubstr("nothing was changed"), Not(HasSubstr("Made the authority"))))
            << room;
        EXPECT_TRUE(std::filesystem::is_empty(data)) << room << ": " << run.said;
    }
    umount(volume.c_str());
    EXPECT_GT(full, 0) << "the volume never filled as the archive was made";
}

// Two starts at once on one empty folder: the one that lost told of files at FILE.new "which this start
// did not make" that were gone a moment later. Now a start holds the folder while it reads and writes, and
// one that finds it held waits: both serve what the first made, and only the first tells of making it.
TEST_F(Certificates, TwoStartsAtOnceOnOneFolderBothServeWhatTheFirstMade) {
    for (int round = 0; round < 30; ++round) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::array<std::string, 2> told;
        std::array<std::string, 2> failed;
        {
            std::array<std::jthread, 2> starts;
            for (std::size_t at = 0; at < starts.size(); ++at) {
                starts[at] = std::jthread(
                    [&, at] { failed[at] = failureOf([&] { told[at] = ensure({"localhost"}); }); });
            }
        }
        EXPECT_EQ(failed[0] + failed[1], "") << round;
        EXPECT_EQ((told[0].starts_with("Made the authority") ? 1 : 0) +
                      (told[1].starts_with("Made the authority") ? 1 : 0),
                  1)
            << round << ": " << told[0] << " | " << told[1];
        EXPECT_TRUE(letsIn(contentOf(authority), certificate, "localhost")) << round;
        EXPECT_EQ(listingOf(folder).size(), 4U) << round;
    }

    // One that another start holds for longer than a start waits: it says so, and changes nothing; once the
    // other is done, it goes through.
    const int held = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    std::filesystem::remove(certificate);
    const auto before = listingOf(folder);
    EXPECT_EQ(failureOf([&] {
                  ensureCertificate({.certificateFile = certificate,
                                     .keyFile = key,
                                     .names = {"localhost"},
                                     .patience = std::chrono::milliseconds(1200)});
              }),
              "another start of the server is making " + folder.string() +
                  ", and has held it for 1 second; nothing was changed. Once that server has started, or has "
                  "been ended, start this one again.");
    EXPECT_EQ(listingOf(folder), before);
    close(held);
    EXPECT_THAT(ensure({"localhost"}), HasSubstr("was not there, so it was made anew"));
}

// A named pipe in place of the certificate or its key held the start in open() for ever, and it said
// nothing. Now a file that is no plain file is told at once, and nothing changes.
TEST_F(Certificates, AFileThatIsNoPlainFileIsToldAtOnceAndChangesNothing) {
    const std::string remade = "; or remove it, and the server makes one of its own.";
    for (const auto& [file, type, kind, remedy] :
         std::vector<std::tuple<std::filesystem::path, mode_t, std::string, std::string>>{
             {certificate, S_IFIFO, "a named pipe", remade},
             {key, S_IFIFO, "a named pipe", remade},
             {certificate, S_IFDIR, "a folder", remade},
             {authority, S_IFIFO, "a named pipe", "."},
             // One that cannot be opened at all, which was told as "No such device or address".
             {key, S_IFSOCK, "a socket", remade},
         }) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ensure({"localhost"});
        std::filesystem::remove(file);
        ASSERT_EQ(type == S_IFDIR ? mkdir(file.c_str(), 0755) : mknod(file.c_str(), type | 0644, 0), 0);
        const auto before = listingOf(folder);
        // The server itself, which a pipe that no one writes to held for ever.
        const Started started = runServer({"--data", folder.string(), "--port", "0"});
        EXPECT_EQ(started.status, 1);
        EXPECT_EQ(started.said, "marovelle-server: " + file.string() + " is " + kind +
                                    ", not a plain file: the server reads its files whole as it starts, and "
                                    "reads only plain files; nothing was changed. Put the file itself in its "
                                    "place" +
                                    remedy + "\n");
        EXPECT_EQ(listingOf(folder), before);
        if (remedy == remade) {
            std::filesystem::remove(file);
            EXPECT_EQ(runServer({"--data", folder.string(), "--port", "0"}).status, 0) << file;
        }
    }
}

// A folder that the server's user may not enter, or not write in: the start said to let the user in, then to
// chown the files, and then could not write the authority's key, with no remedy at all. Now all that the user
// lacks is told at once, and what it says, done once, lets the server start; and a file of the user's own
// that it may not read is given a chmod, where a chown changes nothing.
TEST_F(Certificates, AllThatTheServersUserLacksIsToldAtOnceAndOneRemedyLetsItStart) {
    const passwd* nobody = getpwnam("nobody");
    if (geteuid() != 0 || nobody == nullptr || std::system("command -v setpriv >/dev/null") != 0) {
        GTEST_SKIP() << "the files are root's, and the server runs as nobody, which needs root and setpriv";
    }
    const group* nobodys = getgrgid(nobody->pw_gid);
    const std::string inGroup = nobodys != nullptr ? nobodys->gr_name : std::to_string(nobody->pw_gid);
    const Chain chain;
    const std::filesystem::path closed = folder / "closed";
    const std::filesystem::path readOnly = folder / "read-only";
    const std::filesystem::path ownKey = folder / "own-key";
    for (const auto& data : {closed, readOnly, ownKey}) {
        std::filesystem::create_directories(data);
        std::ofstream(data / "certificate.pem")
            << pemOf(chain.served.certificate.get()) + pemOf(chain.issuer.certificate.get());
        writePem(data / "key.pem", chain.served.key.get());
        chmod((data / "certificate.pem").c_str(), 0600);
        chmod((data / "key.pem").c_str(), 0600);
    }
    chmod(closed.c_str(), 0700);
    chmod(readOnly.c_str(), 0755);
    chown(ownKey.c_str(), nobody->pw_uid, nobody->pw_gid);
    chown((ownKey / "certificate.pem").c_str(), nobody->pw_uid, nobody->pw_gid);
    chown((ownKey / "key.pem").c_str(), nobody->pw_uid, nobody->pw_gid);
    chmod((ownKey / "key.pem").c_str(), 0200);
    trustHere(chain.root);
    const auto start = [&](const std::filesystem::path& data) {
        return runServer({"--data", data.string(), "--port", "0", "--name", "game.example.org"}, "", {},
                         "nobody");
    };
    const std::string keyFile = (readOnly / "key.pem").string();
    const std::string certificateFile = (readOnly / "certificate.pem").string();
    for (const auto& [data, told] : std::vector<std::pair<std::filesystem::path, std::string>>{
             {closed,
              "marovelle-server: " + closed.string() +
                  " cannot be entered: this server runs as the user nobody, who may not look into it; "
                  "nothing was changed. The server reads the files in it and writes there, so let the "
                  "user nobody have the folder and what it holds, as root with: chown -R nobody " +
                  closed.string() + "; or start the server as a user who may.\n"},
             {readOnly,
              "marovelle-server: " + keyFile + " and " + certificateFile +
                  " cannot be opened: they belong to the user root and the group root, with mode 600, "
                  "and this server runs as the user nobody, who may not read them, nor write in " +
                  readOnly.string() +
                  "; nothing was changed. Let the user nobody read them and write in the folder, as "
                  "root with: chown nobody " +
                  readOnly.string() + " && chgrp " + inGroup + " " + keyFile + " " + certificateFile +
                  " && chmod g+r " + keyFile + " " + certificateFile +
                  "; or start the server as a user who may. If the server made them, remove them and "
                  "start the server again: it makes them anew.\n"},
             {ownKey,
              "marovelle-server: " + (ownKey / "key.pem").string() +
                  " cannot be opened: it belongs to the user nobody and the group " + inGroup +
                  ", with mode 200, and this server runs as the user nobody, who may not read it; nothing "
                  "was changed. Let the user nobody read it, as root with: chmod u+r " +
                  (ownKey / "key.pem").string() +
                  "; or start the server as a user who may. If the server made it, remove it and start "
                  "the server again: it makes it anew.\n"},
         }) {
        const Started stopped = start(data);
        EXPECT_EQ(stopped.status, 1);
        EXPECT_EQ(stopped.said, told);
        const std::size_t from = told.find("as root with: ") + 14;
        ASSERT_EQ(std::system(told.substr(from, told.find("; or start") - from).c_str()), 0) << told;
        const Started started = start(data);
        EXPECT_EQ(started.status, 0) << started.said;
        EXPECT_THAT(started.said, HasSubstr("which another authority signed, is served as it is."));
    }
}

// A computer with one network, as the server sees it in a network namespace of its own.
const std::string homeNetwork = R"(ip link set lo up
ip link add home type veth peer name router
ip addr add 192.0.2.9/24 dev home
ip addr add 2001:db8::9/64 dev home nodad
ip link set home up
ip link set router up
)";

TEST_F(Certificates, OnAComputerInANetworkTheServerSaysWhoReachesItAndNamesWhatItListensOn) {
    if (geteuid() != 0 ||
        std::system(("unshare --net sh -ec '" + homeNetwork + "' 2>/dev/null").c_str()) != 0) {
        GTEST_SKIP() << "the computer is a network namespace, which only root can make, with ip and unshare";
    }
    const auto start = [&](const std::string& data, std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--data", (folder / data).string()});
        return runServer(arguments, homeNetwork);
    };
    const std::string addresses = "This computer's addresses are 127.0.0.1, 192.0.2.9, ::1 and 2001:db8::9.";
    Started started = start("a", {});
    ASSERT_EQ(started.status, 0) << started.said;
    EXPECT_THAT(started.said,
                HasSubstr("Only this computer can reach this server. To let the other computers "
                          "in, start it on this computer's address in their network, with "
                          "--listen 192.0.2.9 (or 2001:db8::9), and let port 8443 through its "
                          "firewall if it has one.\n"));

    // An address that it lacks: it says so, and nothing changes.
    const std::string before = contentOf(folder / "a" / "certificate.pem");
    started = start("a", {"--listen", "192.0.2.1"});
    EXPECT_EQ(started.status, 1);
    EXPECT_THAT(started.said,
                HasSubstr("marovelle-server: cannot listen on 192.0.2.1 port 8443: 192.0.2.1 is "
                          "not an address of this computer. " +
                          addresses + "\n"));
    EXPECT_EQ(contentOf(folder / "a" / "certificate.pem"), before);
    started = start("a", {"--listen", "family-pc"});
    EXPECT_EQ(started.status, 2);
    EXPECT_THAT(started.said, HasSubstr("as in: --listen 192.0.2.9 --name family-pc\n" + addresses + "\n"));

    started = start("a", {"--listen", "::"});
    EXPECT_THAT(started.said, HasSubstr("marovelle-server: The other computers can reach this server with "
                                        "servername = 192.0.2.9:8443 or [2001:db8::9]:8443.\n"));
    // A link-local address stands for a place only with its network interface, and the game dials an
    // address alone: it is named in the certificate, and never given as a way in.
    started = start("a", {"--listen", "::", "--name", "fe80::1"});
    EXPECT_THAT(started.said, AllOf(HasSubstr("The other computers can reach this server with servername = "
                                              "192.0.2.9:8443 or [2001:db8::9]:8443.\n"),
                                    Not(HasSubstr("[fe80::1]:"))));
    std::filesystem::create_directories(folder / "e");
    EXPECT_THAT(
        start("e", {"--listen", "0.0.0.0", "--name", "fe80::1"}).said,
        AllOf(HasSubstr("marovelle-server: No other computer can reach this server as fe80::1: a "
                        "link-local address stands for a place only together with its network "
                        "interface, and the game dials an address alone. Start the server with --name "
                        "and this computer's address in their network, 192.0.2.9 or 2001:db8::9, or its "
                        "name.\n"),
              Not(HasSubstr("[fe80::1]:"))));
    EXPECT_THAT(start("e", {"--listen", "0.0.0.0", "--name", "192.0.2.9"}).said,
                HasSubstr("reach this server with servername = 192.0.2.9:8443.\n"));

    // A name and an address, both named; every address, by the name alone.
    ASSERT_EQ(start("b", {"--listen", "2001:db8::9", "--name", "family-pc"}).status, 0);
    EXPECT_THAT(namesInCertificate(folder / "b" / "certificate.pem"),
                ElementsAre("localhost", "127.0.0.1", "::1", "family-pc", "2001:db8::9"));
    started = start("b", {"--listen", "0.0.0.0", "--name", "family-pc"});
    EXPECT_THAT(started.said, HasSubstr("reach this server with servername = family-pc:8443.\n"));

    // The owner's certificate, started without --name: no address is a way in, and the start says why.
    std::filesystem::create_directories(folder / "c");
    for (const char* file : {"certificate.pem", "key.pem"}) {
        std::filesystem::copy_file(std::filesystem::path(SERVER_FOLDERS) / "public_server" / file,
                                   folder / "c" / file);
    }
    started = start("c", {"--listen", "0.0.0.0"});
    ASSERT_EQ(started.status, 0) << started.said;
    EXPECT_THAT(started.said,
                AllOf(HasSubstr("though it does not name localhost, 127.0.0.1, 192.0.2.9: a game "
                                "that dials any of them refuses it."),
                      Not(HasSubstr("reach this server"))));
    EXPECT_THAT(start("c", {"--listen", "0.0.0.0", "--name", "game.example.org"}).said,
                HasSubstr("reach this server with servername = game.example.org:8443.\n"));
    // On one address, it answers on loopback too; once a name is missing, so is every way in.
    for (const auto& [named, told] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{}, "localhost, 192.0.2.9, 127.0.0.1, ::1"},
             {{"--name", "other-name"}, "other-name, 192.0.2.9, localhost, 127.0.0.1, ::1"},
         }) {
        std::vector<std::string> arguments{"--listen", "192.0.2.9"};
        arguments.insert(arguments.end(), named.begin(), named.end());
        EXPECT_THAT(start("c", arguments).said, HasSubstr("though it does not name " + told +
                                                          ": a game that dials any of them refuses it."));
    }
}

}  // namespace
}  // namespace marovelle

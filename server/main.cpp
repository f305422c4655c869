// marovelle-server: the four endpoints of the online transfer, over HTTPS.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <iostream>
#include <ranges>
#include <span>

#include "archive.h"
#include "certificate.h"
#include "https_server.h"
#include "stage/form.h"
#include "stage/text.h"
#include "tls_stream.h"

namespace marovelle {
namespace {

constexpr const char* usage =
    R"(usage: marovelle-server --data DIR [--port N] [--listen ADDRESS] [--name NAME]...
Keeps Marovelle's uploaded accounts and shared characters.

  --data DIR        holds archive.sqlite, the authority that the players copy (authority.pem, with its
                    key authority-key.pem), and the certificate that it signs (certificate.pem, with
                    key.pem), each made on first use
  --port N          8443 unless given; 0 takes any free port
  --listen ADDRESS  the address to serve on, 127.0.0.1 unless given; 0.0.0.0 is every IPv4 address of
                    this machine, :: every address. The server answers on this machine's loopback too
  --name NAME       a host name or address by which the other computers reach this server; repeat it,
                    or separate several with commas. Without it, the certificate names this machine's
                    host name and the addresses it listens on. A certificate that misses a name is made
                    anew, signed by the same authority, so nothing has to be copied again.
)";

struct Options {
    std::filesystem::path data;
    int port = 8443;
    std::string address = "127.0.0.1";
    std::vector<std::string> names;
};

bool addNames(std::vector<std::string>& names, std::string_view given) {
    if (given.empty()) {
        return false;
    }
    for (const auto part : std::views::split(given, ',')) {
        const std::string name(part.begin(), part.end());
        if (!isCertifiableName(name)) {
            return false;
        }
        names.push_back(name);
    }
    return true;
}

std::optional<Options> optionsFrom(std::span<char*> arguments) {
    Options options;
    for (; arguments.size() >= 2; arguments = arguments.subspan(2)) {
        if (const std::string_view name = arguments[0]; name == "--data") {
            options.data = arguments[1];
        } else if (name == "--port") {
            options.port = parseInt(arguments[1]).value_or(-1);
        } else if (name == "--listen") {
            options.address = arguments[1];
            if (options.address.size() > 2 && options.address.front() == '[' &&
                options.address.back() == ']') {
                options.address = options.address.substr(1, options.address.size() - 2);
            }
        } else if (name != "--name" || !addNames(options.names, arguments[1])) {
            return std::nullopt;
        }
    }
    const bool sound = arguments.empty() && !options.data.empty() && options.port >= 0 &&
                       options.port <= 0xFFFF && isAddress(options.address);
    return sound ? std::optional(options) : std::nullopt;
}

using Endpoint = Answer (Archive::*)(const Form&, const std::string&);

void log(const std::string& line) {
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);
    std::cout << line << std::endl;
}

Reply answerTo(const Request& request, Archive& archive, Endpoint endpoint) {
    Answer answer{415};
    if (!request.contentType.starts_with("multipart/form-data")) {
        try {
            const auto form = decodeForm(request.body);
            answer = form ? (archive.*endpoint)(*form, request.client) : Answer{400};
        } catch (const std::exception& failure) {
            std::cerr << std::string("marovelle-server: ") + failure.what() + "\n";
            answer = {500};
        }
    }
    log(request.path + " " + std::to_string(answer.status));
    return {answer.status, encodeForm(answer.variables)};
}

std::map<std::string, Handler> routes(Archive& archive) {
    std::map<std::string, Handler> routes;
    for (const auto& [path, endpoint] : std::initializer_list<std::pair<std::string, Endpoint>>{
             {"/tolvenrik/dravelregister.php", &Archive::dravelregister},
             {"/tolvenrik/dravellogin.php", &Archive::dravellogin},
             {"/tolvenrik/exportdravel.php", &Archive::exportdravel},
             {"/tolvenrik/importdravel.php", &Archive::importdravel},
         }) {
        routes[path] = [&archive, endpoint](const Request& request) {
            return answerTo(request, archive, endpoint);
        };
    }
    return routes;
}

// Whether a game on this computer already reaches a server listening on `address`.
bool reachedFromHere(const std::string& address) {
    sockaddr_storage place{};
    placeOf(address, 0, place);
    if (place.ss_family == AF_INET) {
        const auto bytes = ntohl(reinterpret_cast<const sockaddr_in&>(place).sin_addr.s_addr);
        return bytes == INADDR_ANY || (bytes >> 24) == 127;
    }
    const auto& bytes = reinterpret_cast<const sockaddr_in6&>(place).sin6_addr;
    return IN6_IS_ADDR_UNSPECIFIED(&bytes) || IN6_IS_ADDR_LOOPBACK(&bytes);
}

// Listens on `address`, and on loopback too, so that the game beside the server needs no setting. Gives
// every address listened on, with the port, as a player would type it.
std::string listenOn(HttpsServer& server, const std::string& address, int port) {
    const auto shown = [&](const std::string& where) {
        return (where.find(':') != std::string::npos ? "[" + where + "]" : where) + ":" +
               std::to_string(port);
    };
    port = server.listen(address, port);
    std::string listening = shown(address);
    if (!reachedFromHere(address)) {
        server.listen("127.0.0.1", port);
        listening += ", " + shown("127.0.0.1");
        try {
            server.listen("::1", port);
            listening += ", " + shown("::1");
        } catch (const std::runtime_error&) {
            // This computer has no IPv6 loopback; IPv4's is enough.
        }
    }
    return listening;
}

void serve(const Options& options) {
    umask(S_IRWXG | S_IRWXO);
    signal(SIGPIPE, SIG_IGN);
    // Every connection held is an open file, so take as many as the system lets this process have.
    if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    std::filesystem::create_directories(options.data);
    const auto certificate = options.data / "certificate.pem";
    const auto key = options.data / "key.pem";
    // Unless told otherwise, the game on this computer calls the server localhost, which is always answered.
    // Even under names of the owner's choosing, a new certificate names loopback too, for the game beside
    // the server; one that already names the chosen names, such as a public authority's, is kept as it is.
    std::vector<std::string> needed = options.names;
    std::vector<std::string> courtesy = {"localhost", "127.0.0.1", "::1"};
    if (needed.empty()) {
        needed = addressesToReach(options.address);
        needed.insert(needed.begin(), "localhost");
        courtesy = hostNames();
        courtesy.insert(courtesy.end(), {"127.0.0.1", "::1"});
    }
    const std::string done = ensureCertificate(certificate, key, needed, courtesy);
    if (!done.empty()) {
        std::cerr << "marovelle-server: " + done + "\n";
    }
    Archive archive(options.data / "archive.sqlite");
    HttpsServer server(certificate, key, routes(archive));
    log("Listening on " + listenOn(server, options.address, options.port));
    server.serve();
}

}  // namespace
}  // namespace marovelle

int main(int count, char** arguments) {
    const auto options = marovelle::optionsFrom({arguments + 1, arguments + count});
    if (!options) {
        std::cerr << marovelle::usage;
        return 2;
    }
    try {
        marovelle::serve(*options);
    } catch (const std::exception& failure) {
        std::cerr << "marovelle-server: " << failure.what() << '\n';
        return 1;
    }
}

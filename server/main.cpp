// marovelle-server: the four endpoints of the online transfer, over HTTPS on loopback.

#include <httplib.h>
#include <sys/stat.h>

#include <iostream>
#include <ranges>
#include <span>

#include "archive.h"
#include "certificate.h"
#include "stage/form.h"
#include "stage/text.h"

namespace marovelle {
namespace {

constexpr const char* usage =
    R"(usage: marovelle-server --data DIR [--port N] [--listen ADDRESS] [--name NAME]...
Keeps Marovelle's uploaded accounts and shared characters.

  --data DIR        holds archive.sqlite, certificate.pem and key.pem, each made on first use
  --port N          8443 unless given; 0 takes any free port
  --listen ADDRESS  the address to serve on, 127.0.0.1 unless given; 0.0.0.0 is every IPv4 address of
                    this machine, :: every address
  --name NAME       a host name or address by which the other computers reach this server; repeat it,
                    or separate several with commas. Without it, the certificate names this machine's
                    host name and the addresses it listens on. A certificate that misses a name is made
                    anew, and then has to be copied again to the computers that trust it.
)";

constexpr std::size_t largestRequest = 128 << 10;
constexpr std::size_t threads = 4;  // each may need 64 MB to hash a secret

struct Options {
    std::filesystem::path data;
    int port = 8443;
    std::string address = "127.0.0.1";
    std::vector<std::string> names;
};

bool addNames(std::vector<std::string>& names, std::string_view given) {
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

using Endpoint = Answer (Archive::*)(const Form&);

Answer answerTo(const httplib::Request& request, const httplib::ContentReader& reader, Archive& archive,
                Endpoint endpoint) {
    if (request.is_multipart_form_data()) {
        return {415};
    }
    std::string body;
    const bool whole = reader([&](const char* bytes, std::size_t count) {
        return body.append(bytes, count).size() <= largestRequest;
    });
    if (!whole) {
        return {413};
    }
    try {
        const auto form = decodeForm(body);
        return form ? (archive.*endpoint)(*form) : Answer{400};
    } catch (const std::exception& failure) {
        std::cerr << std::string("marovelle-server: ") + failure.what() + "\n";
        return {500};
    }
}

void route(httplib::Server& server, Archive& archive) {
    static const std::map<std::string, Endpoint> endpoints{
        {"/tolvenrik/dravelregister.php", &Archive::dravelregister},
        {"/tolvenrik/dravellogin.php", &Archive::dravellogin},
        {"/tolvenrik/exportdravel.php", &Archive::exportdravel},
        {"/tolvenrik/importdravel.php", &Archive::importdravel},
    };
    // Anything else is turned away before its body is read.
    server.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (request.method == "POST" && endpoints.contains(request.path)) {
            return httplib::Server::HandlerResponse::Unhandled;
        }
        response.status = 404;
        return httplib::Server::HandlerResponse::Handled;
    });
    server.Post(".*", [&archive](const httplib::Request& request, httplib::Response& response,
                                 const httplib::ContentReader& reader) {
        const Answer answer = answerTo(request, reader, archive, endpoints.at(request.path));
        response.status = answer.status;
        response.set_content(encodeForm(answer.variables), "application/x-www-form-urlencoded");
        std::cout << request.path + " " + std::to_string(answer.status) + "\n" << std::flush;
    });
}

void serve(const Options& options) {
    umask(S_IRWXG | S_IRWXO);
    std::filesystem::create_directories(options.data);
    const auto certificate = options.data / "certificate.pem";
    const auto key = options.data / "key.pem";
    const bool named = !options.names.empty();
    const std::string done =
        ensureCertificate(certificate, key, named ? options.names : addressesToReach(options.address),
                          named ? std::vector<std::string>() : hostNames());
    if (!done.empty()) {
        std::cerr << "marovelle-server: " + done + "\n";
    }
    Archive archive(options.data / "archive.sqlite");

    httplib::SSLServer server(certificate.c_str(), key.c_str());
    if (!server.is_valid()) {
        throw std::runtime_error("cannot use " + certificate.string() + " with " + key.string());
    }
    server.new_task_queue = [] { return new httplib::ThreadPool(threads); };
    server.set_payload_max_length(largestRequest);
    server.set_keep_alive_max_count(1);
    // The library's own options would let a second server share the port unnoticed.
    server.set_socket_options([](socket_t socket) {
        const int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    });
    route(server, archive);

    const std::string& address = options.address;
    const int port = options.port == 0 ? server.bind_to_any_port(address) : options.port;
    if (port < 0 || (options.port != 0 && !server.bind_to_port(address, port))) {
        throw std::runtime_error("cannot listen on " + address + " port " + std::to_string(options.port));
    }
    const bool six = address.find(':') != std::string::npos;
    std::cout << "Listening on " << (six ? "[" + address + "]" : address) << ":" << port << std::endl;
    server.listen_after_bind();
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

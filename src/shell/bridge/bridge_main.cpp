// TEST-ONLY: quillspire-bridge, not part of the product. It serves the program's embedded
// front end on http://127.0.0.1:PORT/ and answers the page over HTTP with the same command
// channel, permission table and dispatcher as the window (POST /__ipc), streams the events
// (GET /__events, server-sent events), and answers the open-file dialog from a script
// (POST /__test/pick-file), so that the front end can be driven in a headless browser.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "base/diagnostic.h"
#include "base/json_parse.h"
#include "config/app_context.h"
#include "lib/dispatcher.h"
#include "lib/setup.h"
#include "shell/bridge/http_connection.h"
#include "shell/common/asset_server.h"
#include "shell/common/page_channel.h"
#include "shell/headless/headless_app.h"

namespace quillspire_bridge {

namespace {

using namespace quillspire_lib;

// The open event streams; an event is written to each, a failed one is dropped.
class EventStreams {
 public:
  // stream_events calls this only after the stream's head is written, so send never writes an
  // event ahead of the HTTP head.
  void add(int fd) {
    std::lock_guard lock(mutex_);
    fds_.insert(fd);
  }
  void remove(int fd) {
    std::lock_guard lock(mutex_);
    fds_.erase(fd);
  }
  // Every event becomes one server-sent event: a "data:" line holding {"event": name, "payload":
  // value}, ended by the blank line.
  void send(const std::string& event, const OJson& payload) {
    OJson message = OJson::object();
    message["event"] = event;
    message["payload"] = payload;
    // The frame is built before the lock is taken, so serialising a large payload does not hold up
    // add and remove.
    const std::string frame = "data: " + to_text(message) + "\n\n";
    std::lock_guard lock(mutex_);
    for (auto it = fds_.begin(); it != fds_.end();) {
      // The writes happen under the lock, so a slow reader delays every other stream. A stream
      // whose write fails is erased here, and remove later finds nothing to do.
      it = write_all(*it, frame) ? std::next(it) : fds_.erase(it);
    }
  }

 private:
  std::mutex mutex_;
  std::set<int> fds_;
};

// What the next open-file dialogs answer; none (cancelled) until a test says otherwise.
class ScriptedDialog {
 public:
  // The value stays until the next set, so every dialog opened in between gets the same answer;
  // get does not clear it.
  void set(std::optional<std::filesystem::path> path) {
    std::lock_guard lock(mutex_);
    path_ = std::move(path);
  }
  // Returns a copy taken under the lock, because a test's set can arrive on another connection
  // thread while a command reads it.
  std::optional<std::filesystem::path> get() {
    std::lock_guard lock(mutex_);
    return path_;
  }

 private:
  std::mutex mutex_;
  std::optional<std::filesystem::path> path_;
};

// A ShellHost with one window, labelled "main".
class BridgeHost final : public ShellHost {
 public:
  BridgeHost(ApplicationContext context, std::shared_ptr<HeadlessApp> app)
      : context_(std::move(context)), app_(std::move(app)) {}
  const ApplicationContext& context() const override { return context_; }
  App app() override { return app_; }
  EventListeners& listeners() override { return listeners_; }
  CommandThread& command_thread() override { return commands_; }
  // Any label other than "main" is answered as a missing window. Fullscreen is only a flag here,
  // and nothing is resized.
  Result<bool> is_fullscreen(std::string_view label) override {
    if (label != "main") return err(window_not_found_text(label));
    return fullscreen_.load();
  }
  Result<void> set_fullscreen(std::string_view label, bool value) override {
    if (label != "main") return err(window_not_found_text(label));
    fullscreen_ = value;
    return {};
  }

 private:
  ApplicationContext context_;
  std::shared_ptr<HeadlessApp> app_;
  EventListeners listeners_;
  // Every connection has a thread of its own; the synchronous commands still run one at a
  // time, in the order they arrive, as in the window.
  CommandThread commands_;
  // Atomic because several connection threads may read and set it at once without a lock.
  std::atomic<bool> fullscreen_ = false;
};

// Every connection thread holds a reference to this, and main never returns from its accept loop,
// so it lives as long as the process.
struct Bridge {
  EventStreams streams;
  ScriptedDialog dialog;
  std::unique_ptr<BridgeHost> host;
  int port = 0;
};

// A page served by this bridge sends its own address as Origin (or none); any other is remote.
CallOrigin origin_of(const HttpRequest& request, int port) {
  // read_request lowers header names, so this finds an Origin header however the browser cases it.
  auto it = request.headers.find("origin");
  if (it == request.headers.end()) return CallOrigin::local();
  const std::string suffix = ":" + std::to_string(port);
  if (it->second == "http://127.0.0.1" + suffix || it->second == "http://localhost" + suffix) {
    return CallOrigin::local();
  }
  return CallOrigin::remote(it->second);
}

// Blocks the connection thread until the reply runs, which for a core command may happen on the
// command thread. The promise sits behind a shared_ptr because the reply must be a copyable
// std::function and answer_page_call keeps a copy of it.
std::string answer_ipc(Bridge& bridge, const HttpRequest& request) {
  auto call = read_page_message(request.body);
  // A malformed message is answered in the same {"error": ...} shape, and serve still sends it
  // with status 200.
  if (!call) return encode_answer(call.take_error());
  auto answered = std::make_shared<std::promise<Answer>>();
  auto answer = answered->get_future();
  answer_page_call(std::move(call).value(),
                   CallSource{"main", "main", origin_of(request, bridge.port)}, *bridge.host,
                   &dispatch_command, [answered](Answer a) { answered->set_value(std::move(a)); });
  return encode_answer(answer.get());
}

std::string answer_pick_file(Bridge& bridge, const HttpRequest& request) {
  // A body that fails to parse becomes a null Json, which fails the object check and gets a 400.
  auto parsed = parse_bounded_json(request.body, kMaxArgumentDepth);
  const Json body = parsed ? std::move(parsed).value() : Json();
  if (!body.is_object() || !body.contains("path") ||
      !(body["path"].is_null() || body["path"].is_string())) {
    // Accepted shapes: {"path": "/tmp/a.epub"} sets the dialog's answer, and {"path": null} makes
    // dialogs cancel.
    return http_answer(400, "application/json", R"({"error":"expected {\"path\": text or null}"})");
  }
  if (body["path"].is_null()) {
    bridge.dialog.set(std::nullopt);
  } else {
    bridge.dialog.set(std::filesystem::path(body["path"].get<std::string>()));
  }
  return http_answer(200, "application/json", R"({"ok":null})");
}

// The head has no Content-Length and the connection stays open. The ": connected" comment line
// lets the client see the stream open before any event arrives.
void stream_events(Bridge& bridge, int fd) {
  const std::string head =
      "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\n"
      "Connection: keep-alive\r\n\r\n: connected\n\n";
  if (!write_all(fd, head)) return;
  bridge.streams.add(fd);
  char sink[256];
  // Bytes the client sends are read and dropped. The loop ends only when the peer closes or recv
  // fails, and serve then closes the socket.
  while (recv(fd, sink, sizeof sink, 0) > 0) {
  }
  bridge.streams.remove(fd);
}

// Serves one request per connection, and every branch ends at the close below, an event stream
// only after its client leaves.
void serve(Bridge& bridge, int fd) {
  auto request = read_request(fd);
  if (!request) {
    close(fd);
    return;
  }
  const bool post = request->method == "POST";
  // The exact paths are checked first. Any other GET or HEAD, including GET /__ipc, is treated as
  // an asset request and so falls back to the page.
  if (request->path == "/__events" && request->method == "GET") {
    stream_events(bridge, fd);
  } else if (request->path == "/__ipc" && post) {
    write_answer(fd, 200, "application/json", answer_ipc(bridge, *request));
  } else if (request->path == "/__test/pick-file" && post) {
    // answer_pick_file already returns a full answer with its head.
    write_all(fd, answer_pick_file(bridge, *request));
  } else if (request->method == "GET" || request->method == "HEAD") {
    // serve_asset falls back to /index.html, so the 404 is sent only when even the page is
    // missing.
    auto asset = serve_asset(bridge.host->context().assets, request->path);
    if (!asset) {
      write_all(fd, http_answer(404, "text/plain", "not found"));
    } else {
      const std::string_view body(reinterpret_cast<const char*>(asset->body.data()),
                                  asset->body.size());
      std::string answer = http_answer(200, asset->media_type, body);
      // HEAD keeps the full head, Content-Length included. For a 1000-byte file the answer loses
      // its last 1000 bytes, and the head still says Content-Length: 1000.
      if (request->method == "HEAD") answer.resize(answer.size() - body.size());
      write_all(fd, answer);
    }
  } else {
    write_all(fd, http_answer(405, "text/plain", "method not allowed"));
  }
  close(fd);
}

[[noreturn]] void usage(const char* message) {
  write_diagnostic_line(std::string("quillspire-bridge: ") + message);
  write_diagnostic_line("usage: quillspire-bridge [--port N]");
  std::exit(2);
}

// With no arguments it returns 0, and the kernel then picks a free port. "--port 8080" gives 8080,
// while "--port 80x", "--port -1" or an empty value exits through usage.
int parse_port(int argc, char** argv) {
  if (argc == 1) return 0;
  if (argc != 3 || std::strcmp(argv[1], "--port") != 0) usage("unexpected arguments");
  char* end = nullptr;
  const long port = std::strtol(argv[2], &end, 10);
  if (*argv[2] == '\0' || *end != '\0' || port < 0 || port > 65535) usage("bad port");
  return static_cast<int>(port);
}

// Binds only 127.0.0.1. SO_REUSEADDR lets a restarted bridge bind a port still held in TIME_WAIT
// by a previous run.
int listen_on_loopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Reads the port actually bound, which matters when 0 asked the kernel to choose one.
int bound_port(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

}  // namespace

}  // namespace quillspire_bridge

int main(int argc, char** argv) {
  using namespace quillspire_bridge;
  const int requested = parse_port(argc, argv);
  // Bridge is created first so that the dialog and event callbacks can keep pointers into it.
  auto bridge = std::make_unique<Bridge>();
  HeadlessOptions options;
  // Every event the app raises is sent to all open streams. The sink reports success even when no
  // stream is open.
  options.event_sink = [streams = &bridge->streams](const std::string& event,
                                                    const OJson& payload) -> Result<void> {
    streams->send(event, payload);
    return {};
  };
  options.pick_file = [dialog = &bridge->dialog](
                          const FileDialogFilter&) -> Result<std::optional<std::filesystem::path>> {
    return dialog->get();
  };
  auto app = std::make_shared<HeadlessApp>(std::move(options));
  bridge->host = std::make_unique<BridgeHost>(app_context::inner(), app);
  if (auto setup = setup_app(*app); !setup) {
    write_diagnostic_line("quillspire-bridge: setup failed: " + setup.error());
    return 1;
  }
  const int server = listen_on_loopback(requested);
  if (server < 0) {
    write_diagnostic_line("quillspire-bridge: cannot listen on port " + std::to_string(requested) +
                          ": " + std::strerror(errno));
    return 1;
  }
  bridge->port = bound_port(server);
  // Flushed at once because stdout is fully buffered when it is a pipe, and the reader would
  // otherwise not learn the port.
  std::printf("listening on http://127.0.0.1:%d/\n", bridge->port);
  std::fflush(stdout);
  while (true) {
    const int client = accept4(server, nullptr, nullptr, SOCK_CLOEXEC);
    // A failed accept is simply retried. The loop never ends, so the process stops only by a
    // signal.
    if (client < 0) continue;
    // Each connection runs on a detached thread that holds a reference to the Bridge, which stays
    // alive because main never returns.
    std::thread([&bridge = *bridge, client] { serve(bridge, client); }).detach();
  }
}

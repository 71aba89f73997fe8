// Start-up sequence.
#include "shell/desktop/run.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "base/diagnostic.h"
#include "lib/dispatcher.h"
#include "lib/setup.h"

namespace quillspire_lib {

namespace {

// 8 * 1024 * 1024 = 8388608 bytes.
constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

// Written only by the thread and read only after pthread_join, so it needs no lock.
struct ContextThreadState {
  std::optional<ApplicationContext> context;
  std::string failure;
};

// Every exception is caught here, since one leaving a thread's start routine would end the
// process; a failure leaves `context` empty and `failure` set.
void* build_context_body(void* raw) {
  auto* state = static_cast<ContextThreadState*>(raw);
  try {
    state->context = app_context::inner();
  } catch (const std::exception& e) {
    state->failure = e.what();
  } catch (...) {
    state->failure = "unknown error";
  }
  return nullptr;
}

[[noreturn]] void fatal(const std::string& message) {
  write_diagnostic_line(message);
  std::exit(101);
}

}  // namespace

ApplicationContext build_context_on_thread() {
  ContextThreadState state;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStackBytes);
  pthread_t thread;
  // pthread_create gives its error as the return value rather than in errno, hence
  // std::strerror(rc).
  const int rc = pthread_create(&thread, &attr, build_context_body, &state);
  pthread_attr_destroy(&attr);
  if (rc != 0) fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(rc));
  pthread_setname_np(thread, "app-context");
  // Blocks until the context is built: start-up goes on only with a context or not at all.
  pthread_join(thread, nullptr);
  // An empty context means the body caught an exception and recorded its text.
  if (!state.context) {
    fatal("the generated application context failed during its creation: " + state.failure);
  }
  return std::move(*state.context);
}

void run_with(ShellBuilder& builder) {
  // The setup step and the command handler are given to the builder before the application is
  // built from the context.
  builder.setup(&setup_app);
  builder.invoke_handler(&dispatch_command);
  ApplicationContext context = build_context_on_thread();
  auto app = builder.build(std::move(context));
  if (!app) fatal("error while running the application: " + app.error());
  const int code = (*app)->run();
  // std::_Exit runs no atexit handlers and is not relied on to flush stdio, so connections are
  // closed and both streams flushed here first.
  close_kept_connections();
  std::fflush(stdout);
  std::fflush(stderr);
  // Worker threads and the purge thread may still be running: end without static destructors.
  std::_Exit(code);
}

void run() {
  auto builder = make_desktop_shell_builder();
  run_with(*builder);
}

}  // namespace quillspire_lib

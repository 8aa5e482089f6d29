// zdfd: the print service.  Reads its configuration, starts one worker per
// printer and serves the API until asked to stop (SIGTERM; Ctrl+C on
// Windows), then lets the work in hand finish.
#include <CLI/CLI.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <cstdio>
#include <iostream>
#include <thread>
#include <vector>

#include "config.h"
#include "http_server.h"
#include "service_limits.h"
#include "log.h"
#include "service.h"
#include "service_notify.h"
#include "stop_request.h"
#include "tokens.h"
#include "zdf_version.h"

namespace {

constexpr const char* kDefaultConfig = "/etc/zorbikdf/zdfd.toml";
// After the last job, the answers being written get this long.
constexpr std::chrono::milliseconds kFinalWriteGrace{500};

// Prints each reported mistake to standard error before returning false, so callers only have to
// choose the exit code.
bool ReadConfig(const std::string& path, zdfd::Config* config) {
  std::vector<zdfd::ConfigMistake> mistakes;
  if (zdfd::LoadConfig(path, config, &mistakes)) return true;
  for (const auto& m : mistakes) {
    if (m.line == 0) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), m.message.c_str());
    } else {
      std::fprintf(stderr, "%s:%u: %s\n", path.c_str(), m.line, m.message.c_str());
    }
  }
  return false;
}

// Returns the exit code: 2 when no token file path can be had from the configuration, 1 when
// adding the token fails, 0 otherwise. tokensPath is taken by value because it may be filled in
// here; when --tokens is given, the configuration is not read at all.
int AddToken(const std::string& configPath, std::string tokensPath, const std::string& name, const std::string& role,
             const std::vector<std::string>& printers) {
  if (tokensPath.empty()) {
    zdfd::Config config;
    if (!ReadConfig(configPath, &config)) return 2;
    if (config.tokens.empty()) {
      std::fprintf(stderr, "%s names no tokens file: give --tokens FILE or set tokens in it\n", configPath.c_str());
      return 2;
    }
    tokensPath = config.tokens;
  }
  std::string token, error;
  if (!zdfd::AddToken(tokensPath, name, role == "admin" ? zdfd::Role::kAdmin : zdfd::Role::kTill, printers, &token,
                      &error)) {
    std::fprintf(stderr, "zdfd: %s\n", error.c_str());
    return 1;
  }
  // Only the token goes to standard output, while errors go to standard error, so a script can
  // capture it directly.
  std::printf("%s\n", token.c_str());
  return 0;
}

int Serve(const std::string& configPath) {
  zdfd::Config config;
  if (!ReadConfig(configPath, &config)) return 2;
  std::vector<zdfd::Token> tokens;
  if (!config.tokens.empty()) {
    std::string error;
    if (!zdfd::LoadTokens(config.tokens, &tokens, &error)) {
      std::fprintf(stderr, "zdfd: %s\n", error.c_str());
      return 2;
    }
  }
  // Both a configuration without a tokens file and a file that yields no tokens leave the list
  // empty, which is accepted on loopback only.
  if (!config.listenLoopback && tokens.empty()) {
    std::fprintf(stderr, "zdfd: refusing to listen on %s without a token: anyone on the network could print\n",
                 config.listenHost.c_str());
    return 2;
  }
  boost::asio::io_context io;
  zdfd::Service service(config, tokens);
  zdfd::HttpServer server(io, service);
  std::string error;
  if (!server.Listen(&error)) {
    std::fprintf(stderr, "zdfd: %s\n", error.c_str());
    return 1;
  }
  zdfd::LogLine("listening " + config.listenHost + ":" + std::to_string(server.Port()) + " printers " +
                std::to_string(config.printers.size()) + (server.Tls() ? " https" : ""));
  // Comes after Listen has succeeded, so readiness is not reported for a port that could not be
  // opened.
  zdfd::NotifyReady();

  // The stop callback uses grace and drainer by reference, so both are declared before stop and
  // are destroyed after it.
  boost::asio::steady_timer grace(io);
  std::thread drainer;
  zdfd::StopRequest stop(io, [&] {
    zdfd::NotifyStopping();
    zdfd::LogLine("stopping: no new work, finishing the work in hand");
    server.StopAccepting();
    // Drain gets a thread of its own. Run inside this callback it would occupy an io thread, and
    // with few of them the answers of the finishing jobs could not be written.
    drainer = std::thread([&] {
      service.Drain();
      // Posted so that the timer is set on an io thread once Drain has returned. io.stop() then
      // makes every run() return, even if connections are still open.
      boost::asio::post(io, [&] {
        grace.expires_after(kFinalWriteGrace);
        grace.async_wait([&](const boost::system::error_code&) { io.stop(); });
      });
    });
  });
  std::vector<std::thread> threads;
  // Starts at 1 because the main thread runs io as well: with kHttpThreads at 4, three threads are
  // started here.
  for (unsigned i = 1; i < zdfd::kHttpThreads; ++i) threads.emplace_back([&] { io.run(); });
  io.run();
  for (auto& t : threads) t.join();
  // The thread exists only if a stop was requested. Once started it must be joined, since
  // destroying a joinable std::thread terminates the program.
  if (drainer.joinable()) drainer.join();
  zdfd::LogLine("stopped");
  stop.Drained();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"zdfd: the print service of ZORBIKDF"};
  app.set_version_flag("--version", std::string("zdfd ") + zdf_version());
  std::string configPath = kDefaultConfig, checkPath;
  app.add_option("--config", configPath, "the configuration file")->capture_default_str();
  app.add_option("--check-config", checkPath, "check FILE, report every mistake with its line, and exit");
  auto* token = app.add_subcommand("token", "manage the bearer tokens");
  auto* add = token->add_subcommand("add", "add a token and print it once");
  std::string name, role = "till", tokensPath;
  std::vector<std::string> printers;
  add->add_option("NAME", name, "who holds the token")->required();
  add->add_option("--role", role, "till or admin")->check(CLI::IsMember({"till", "admin"}))->capture_default_str();
  add->add_option("--printers", printers, "the printers a till may use (default every one)")->delimiter(',');
  add->add_option("--tokens", tokensPath, "the token file (default: the configuration's)");
  token->require_subcommand(1);
  CLI11_PARSE(app, argc, argv);

  // The order decides what runs: "token add" wins over --check-config, and serving is what
  // remains.
  if (add->parsed()) return AddToken(configPath, tokensPath, name, role, printers);
  if (!checkPath.empty()) {
    zdfd::Config config;
    if (!ReadConfig(checkPath, &config)) return 2;
    std::printf("%s: good, %zu printer%s\n", checkPath.c_str(), config.printers.size(),
                config.printers.size() == 1 ? "" : "s");
    return 0;
  }
  return Serve(configPath);
}

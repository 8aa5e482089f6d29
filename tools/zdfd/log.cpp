/*
 * Builds log lines of name=value pairs for requests and jobs. Both kinds end in LogLine, which
 * holds one mutex across the write and the flush, so each line is out before another thread's
 * begins.
 */
#include "log.h"

#include <cstdio>
#include <mutex>

namespace zdfd {
namespace {

std::mutex gLogMutex;

// A control character becomes '?', so a newline in a target or key cannot start a new log line;
// a"b is written as "a\"b".
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
  }
  return out + "\"";
}

std::string Ms(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", seconds * 1000);
  return text;
}

}  // namespace

void LogLine(const std::string& line) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  std::fputs((line + "\n").c_str(), stderr);
  std::fflush(stderr);
}

void LogRequest(unsigned long long id, const std::string& method, const std::string& target, unsigned status,
                const std::string& printer, const std::string& key, double seconds) {
  LogLine("request id=" + std::to_string(id) + " method=" + method + " target=" + Quoted(target) +
          " status=" + std::to_string(status) + " printer=" + Quoted(printer) + " key=" + Quoted(key) +
          " ms=" + Ms(seconds));
}

void LogJob(const std::string& printer, const std::string& kind, const std::string& key, const Answer& answer,
            double seconds) {
  // A text state wins over error: a body with both logs its state, and a body with neither logs an
  // empty outcome.
  std::string outcome = answer.body.is_object() && answer.body.contains("state") && answer.body["state"].is_string()
                            ? answer.body["state"].get<std::string>()
                            : (answer.body.is_object() && answer.body.contains("error") ? answer.body["error"].get<std::string>() : "");
  LogLine("job printer=" + Quoted(printer) + " kind=" + kind + " key=" + Quoted(key) +
          " status=" + std::to_string(answer.status) + " outcome=" + Quoted(outcome) + " ms=" + Ms(seconds));
}

}  // namespace zdfd

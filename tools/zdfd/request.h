// A request as the API sees it, and its reply, apart from the HTTP library so
// that the routes know nothing of sockets.
#ifndef ZDFD_REQUEST_H
#define ZDFD_REQUEST_H

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "job.h"

namespace zdfd {

class EventStream;

struct Request {
  unsigned long long id = 0;
  std::string method;
  std::string path;  // without the query
  std::map<std::string, std::string> query;
  std::string authorization;
  std::string idempotencyKey;
  std::string origin;
  std::string host;  // the Host header
  std::string body;
};

struct Reply {
  Answer answer;
  std::string contentType = "application/json";
  std::string text;  // the body when it is not JSON
  std::vector<std::pair<std::string, std::string>> headers;
  // A queued job: the answer is its own when it ends within waitMs, else 202
  // with Location.
  std::shared_ptr<Job> job;
  unsigned waitMs = 0;
  std::string location;
  // Server-sent events: the connection stays open and carries the stream.
  std::shared_ptr<EventStream> events;
  // The request's Origin when it is one of the configured ones: the answer
  // then carries the CORS headers.
  std::string corsOrigin;
  // For the request's log line.
  std::string printer, key;
};

inline Reply Immediate(Answer answer) {
  Reply reply;
  reply.answer = std::move(answer);
  return reply;
}

}  // namespace zdfd

#endif

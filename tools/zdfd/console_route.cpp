#include "console_route.h"

#include "console_assets.h"
#include "errors.h"

namespace zdfd {
namespace {

const char kPrefix[] = "/console/";

// The pages load only their own files and talk only to this service; a
// script injected through a receipt's text has nowhere to send anything.
const char kPolicy[] =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
    "form-action 'none'; frame-ancestors 'none'; base-uri 'none'";

}  // namespace

bool IsConsolePath(const std::string& path) { return path == "/" || path.rfind(kPrefix, 0) == 0; }

Reply ConsoleFile(const Request& request) {
  if (request.method != "GET")
    return Immediate(ServiceError(405, "method-not-allowed", request.method + " is not allowed on " + request.path));
  std::string name = request.path == "/" ? "index.html" : request.path.substr(sizeof kPrefix - 1);
  const ConsoleAsset* asset = FindConsoleAsset(name);
  if (asset == nullptr) return Immediate(ServiceError(404, "not-found", "no such path " + request.path));
  Reply reply;
  reply.contentType = asset->contentType;
  reply.text.assign(reinterpret_cast<const char*>(asset->data), asset->size);
  reply.headers.emplace_back("Content-Security-Policy", kPolicy);
  reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
  // A new zdfd may bring new pages: the browser asks again each time.
  reply.headers.emplace_back("Cache-Control", "no-cache");
  return reply;
}

}  // namespace zdfd

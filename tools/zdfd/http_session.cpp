/*
 * Runs one client connection as a chain of asynchronous steps on its strand. A TLS session first
 * detects and completes the handshake; then Read, OnRead and Write repeat while keepAlive_ holds.
 * A reply that carries a job passes through AwaitJob before Write, and one that carries an event
 * stream leaves the cycle for good through OpenEvents and PumpEvents. Each pending operation holds
 * a shared pointer to the session, so the session ends when its last handler is gone. Callbacks
 * from other threads hold weak pointers and post to the strand before touching any member.
 */
#include "http_session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream_base.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/core/detect_ssl.hpp>
#include <boost/beast/http.hpp>
#ifdef ZDFD_TLS
#include <boost/beast/ssl.hpp>
#endif
#include <chrono>
#include <optional>
#include <type_traits>

#include "errors.h"
#include "event_hub.h"
#include "log.h"
#include "service_limits.h"

namespace zdfd {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

// A stream that carries nothing for this long gets a comment line, so that
// a client that went away is noticed by the failed write.
constexpr std::chrono::seconds kEventHeartbeat{15};

int FromHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes percent escapes and plus signs: "a%20b+c" gives "a b c". A malformed or cut-off escape
// such as "%zz" or "%4" is kept as it stands, and decoded output is not scanned again, so "%2B"
// yields a plus sign and not a space.
std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && FromHex(text[i + 1]) >= 0 && FromHex(text[i + 2]) >= 0) {
      out += static_cast<char>(FromHex(text[i + 1]) * 16 + FromHex(text[i + 2]));
      i += 2;
    } else {
      out += text[i] == '+' ? ' ' : text[i];
    }
  }
  return out;
}

// Splits before decoding, so an escaped separator stays part of its name or value: "/a?x%26y=1&z"
// gives the path "/a", "x&y" with "1", and "z" with an empty value. The path itself is not
// decoded.
void SplitTarget(const std::string& target, Request* out) {
  std::size_t question = target.find('?');
  out->path = target.substr(0, question);
  if (question == std::string::npos) return;
  std::string query = target.substr(question + 1);
  std::size_t start = 0;
  // start may equal the size after a trailing '&'; that last pair is empty and is skipped. Past
  // it, start is size + 1 and the loop ends.
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    if (end == std::string::npos) end = query.size();
    std::string pair = query.substr(start, end - start);
    if (!pair.empty()) {
      std::size_t equals = pair.find('=');
      out->query[Unescape(pair.substr(0, equals))] =
          equals == std::string::npos ? "" : Unescape(pair.substr(equals + 1));
    }
    start = end + 1;
  }
}

#ifdef ZDFD_TLS
using TlsStream = beast::ssl_stream<beast::tcp_stream>;
// Lets Session test for TLS in both builds; TlsStream does not exist without ZDFD_TLS.
template <typename Stream>
constexpr bool kIsTls = std::is_same_v<Stream, TlsStream>;
#else
template <typename Stream>
constexpr bool kIsTls = false;
#endif

// Stream is beast::tcp_stream for plain HTTP or TlsStream for HTTPS; both
// keep the same limits, the TLS handshake included in the first request's
// idle time.
template <typename Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
  static constexpr bool kTls = kIsTls<Stream>;

 public:
  template <typename... StreamArgs>
  Session(Service& service, std::shared_ptr<std::atomic<std::size_t>> connections,
          std::atomic<unsigned long long>& nextRequest, StreamArgs&&... streamArgs)
      : stream_(std::forward<StreamArgs>(streamArgs)...),
        service_(service),
        connections_(std::move(connections)),
        nextRequest_(nextRequest),
        timer_(stream_.get_executor()) {
    // Paired with the destructor, so a connection counts from construction until its last handler
    // lets go, not merely until Close.
    ++*connections_;
  }
  ~Session() { --*connections_; }

  // Separate from the constructor because shared_from_this needs a shared_ptr that already owns
  // the session. dispatch moves the work onto the stream's strand.
  void Start() {
    net::dispatch(stream_.get_executor(), [self = this->shared_from_this()] { self->Begin(); });
  }

 private:
  using std::enable_shared_from_this<Session<Stream>>::shared_from_this;

  const Limits& limits() const { return service_.Settings().limits; }
  beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

  void Begin() {
    if constexpr (kTls) {
      // Read has not run yet, so detection and handshake need a deadline of their own; this one
      // covers both together.
      Lowest().expires_after(std::chrono::seconds(limits().idleSeconds));
      beast::async_detect_ssl(Lowest(), buffer_, [self = shared_from_this()](beast::error_code ec, bool tls) {
        self->OnDetected(ec, tls);
      });
    } else {
      Read();
    }
  }

  void OnDetected(beast::error_code ec, bool tls) {
    if (ec) return Close();
    if (!tls) return RefusePlain();
    // Detection has already read the client's first bytes into buffer_, so the handshake starts
    // from them. It reports how many it used, and these must be consumed or Read would parse them
    // as HTTP.
    stream_.async_handshake(net::ssl::stream_base::server, buffer_.data(),
                            [self = shared_from_this()](beast::error_code failed, std::size_t used) {
                              if (failed) return self->Close();
                              self->tlsUp_ = true;
                              self->buffer_.consume(used);
                              self->Read();
                            });
  }

  // A plain-HTTP client on an HTTPS port is told so in plain HTTP, rather
  // than left to guess from a dropped connection.
  void RefusePlain() {
    started_ = std::chrono::steady_clock::now();
    request_ = Request{};
    request_.id = nextRequest_++;
    request_.method = "?";
    reply_ = Immediate(ServiceError(400, "https-required", "this service speaks HTTPS only"));
    keepAlive_ = false;
    Write();
  }

  void Read() {
    // A parser serves one message only, so each request gets a new one. buffer_ is kept, since it
    // may already hold the start of the next request.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits().headerBytes));
    parser_->body_limit(limits().bodyBytes);
    // The whole request must arrive within the idle time: a client that
    // dribbles its bytes holds a connection no longer than an idle one.
    Lowest().expires_after(std::chrono::seconds(limits().idleSeconds));
    http::async_read(stream_, buffer_, *parser_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
  }

  void OnRead(beast::error_code ec) {
    // An oversized request is still answered, with 413 for the body or 431 for the header. No
    // parsed field is used, so the method is logged as "?".
    if (ec == http::error::body_limit || ec == http::error::header_limit) {
      bool body = ec == http::error::body_limit;
      started_ = std::chrono::steady_clock::now();
      request_ = Request{};
      request_.id = nextRequest_++;
      request_.method = "?";
      reply_ = Immediate(ServiceError(body ? 413 : 431, body ? "body-too-large" : "header-too-large",
                                      body ? "the body is larger than " + std::to_string(limits().bodyBytes) + " bytes"
                                           : "the header is larger than " + std::to_string(limits().headerBytes) +
                                                 " bytes"));
      // The rest of the oversized request may be unread; on a kept connection it would be taken
      // for the next request.
      keepAlive_ = false;
      Write();
      return;
    }
    // No answer is sent for other failures, among them a client that closed its idle connection
    // and a deadline that ran out.
    if (ec) return Close();
    started_ = std::chrono::steady_clock::now();
    auto& message = parser_->get();
    request_ = Request{};
    request_.id = nextRequest_++;
    request_.method = std::string(message.method_string());
    SplitTarget(std::string(message.target()), &request_);
    request_.authorization = std::string(message[http::field::authorization]);
    request_.idempotencyKey = std::string(message["Idempotency-Key"]);
    request_.origin = std::string(message[http::field::origin]);
    request_.host = std::string(message[http::field::host]);
    request_.body = std::move(message.body());
    // While the service drains, the current request is still answered, but the connection closes
    // after it.
    keepAlive_ = message.keep_alive() && !service_.Draining();
    try {
      reply_ = service_.Handle(request_);
    } catch (const std::exception& e) {
      // One request's fault must not end the service and every printer's
      // work with it.
      LogLine("request id=" + std::to_string(request_.id) + " failed: " + e.what());
      reply_ = Immediate(ServiceError(500, "internal", "the request could not be served"));
    }
    if (reply_.events) return OpenEvents();
    if (reply_.job) return AwaitJob();
    Write();
  }

  // Waits for the job or for waitMs, whichever comes first. Completion merely cancels the timer,
  // so both outcomes arrive in OnJobWaitOver, exactly once. The timer's handler keeps the session
  // alive; the job holds only a weak pointer to it.
  void AwaitJob() {
    timer_.expires_after(std::chrono::milliseconds(reply_.waitMs));
    timer_.async_wait([self = shared_from_this()](beast::error_code) { self->OnJobWaitOver(); });
    std::weak_ptr<Session> weak = shared_from_this();
    auto executor = stream_.get_executor();
    reply_.job->WhenDone([weak, executor] {
      // WhenDone may call this on the worker's thread, and timer_ may be touched only on the
      // strand.
      net::post(executor, [weak] {
        if (auto self = weak.lock()) self->timer_.cancel();
      });
    });
  }

  void OnJobWaitOver() {
    Answer answer;
    // Asks the job itself and not the timer's error code, so a job that finishes just as the time
    // runs out still gives its real answer.
    if (reply_.job->Done(&answer)) {
      reply_.answer = answer;
    } else if (!reply_.location.empty()) {
      reply_.answer = {202, {{"state", "queued-or-running"}, {"location", reply_.location}}};
      reply_.headers.emplace_back("Location", reply_.location);
    } else {
      // Only receipts keep their outcome; other work is reported by the
      // event stream when it ends.
      reply_.answer = {202, {{"state", "queued-or-running"}}};
    }
    reply_.job.reset();
    Write();
  }

  // Used for both ordinary replies and event streams. set replaces a field of the same name, so
  // the reply's own headers override those set before them.
  void AddCommonHeaders(http::response_header<>& header) {
    header.set(http::field::server, "zdfd");
    header.set("X-Request-Id", std::to_string(request_.id));
    if (!reply_.corsOrigin.empty()) {
      header.set(http::field::access_control_allow_origin, reply_.corsOrigin);
      // The allowed origin varies by request, so a cache must not reuse this answer for another
      // origin.
      header.set(http::field::vary, "Origin");
      header.set(http::field::access_control_expose_headers, "Location, Retry-After, X-Request-Id");
      if (request_.method == "OPTIONS") {
        header.set(http::field::access_control_allow_methods, "GET, POST, OPTIONS");
        header.set(http::field::access_control_allow_headers, "Authorization, Content-Type, Idempotency-Key");
        header.set(http::field::access_control_max_age, "600");
      }
    }
    for (const auto& [name, value] : reply_.headers) header.set(name, value);
    // Every 503 means "the same request may succeed later" (a link down, a
    // full queue, a stopping service, the pools' database away), whichever
    // route or job gave it: the client is told when, here once for all.
    if (reply_.answer.status == 503) header.set(http::field::retry_after, std::to_string(kRetryAfterSeconds));
  }

  // Builds the response in response_, a member, because async_write refers to it until the write
  // ends. A non-empty text is sent as it is; otherwise the answer's JSON is sent with a newline
  // added.
  void Write() {
    unsigned status = reply_.answer.status;
    response_ = {};
    response_.version(11);
    response_.result(static_cast<http::status>(status));
    AddCommonHeaders(response_.base());
    if (status != 204) {
      response_.set(http::field::content_type, reply_.contentType);
      response_.body() = reply_.text.empty() ? reply_.answer.body.dump() + "\n" : reply_.text;
    }
    response_.keep_alive(keepAlive_);
    // Must follow the body, since it derives Content-Length from it.
    response_.prepare_payload();
    Logged(status);
    Lowest().expires_after(std::chrono::seconds(limits().idleSeconds));
    if constexpr (kTls) {
      // Before the handshake is complete, only RefusePlain gets here, and its client cannot read
      // TLS.
      if (!tlsUp_) return WriteOn(Lowest());
    }
    WriteOn(stream_);
  }

  template <typename To>
  void WriteOn(To& to) {
    // The next Read starts only after this write has ended, so requests on a connection are
    // answered one at a time and in order.
    http::async_write(to, response_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      if (ec || !self->keepAlive_) return self->Close();
      self->Read();
    });
  }

  // Runs before the reply is sent, so the logged seconds leave out the sending; for an event
  // stream they cover only its opening.
  void Logged(unsigned status) {
    service_.Counters().CountRequest(request_.method, status);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    LogRequest(request_.id, request_.method, request_.path, status, reply_.printer,
               reply_.key.empty() ? request_.idempotencyKey : reply_.key, seconds);
  }

  void OpenEvents() {
    events_ = reply_.events;
    eventHeader_ = {};
    eventHeader_.version(11);
    eventHeader_.result(http::status::ok);
    AddCommonHeaders(eventHeader_.base());
    eventHeader_.set(http::field::content_type, "text/event-stream");
    eventHeader_.set(http::field::cache_control, "no-cache");
    // The stream has no known length, so its end is marked by closing the connection.
    eventHeader_.keep_alive(false);
    eventSerializer_.emplace(eventHeader_);
    Logged(200);
    // Lifts the deadline Read set, which would otherwise end a stream that is merely quiet.
    Lowest().expires_never();
    // Weak, because the session owns events_ and events_ owns this callback; a shared pointer
    // would keep both alive in a cycle.
    std::weak_ptr<Session> weak = shared_from_this();
    auto executor = stream_.get_executor();
    events_->OnReady([weak, executor] {
      net::post(executor, [weak] {
        if (auto self = weak.lock()) self->PumpEvents();
      });
    });
    // Set before the header goes out, so that a wake-up arriving meanwhile does not start a second
    // write. The completion handler pumps whatever was queued by then.
    writing_ = true;
    http::async_write_header(stream_, *eventSerializer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->writing_ = false;
      if (ec) return self->Close();
      self->Heartbeat();
      self->PumpEvents();
    });
  }

  void Heartbeat() {
    timer_.expires_after(kEventHeartbeat);
    timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      // The timer may have expired just before Close cancelled it, in which case ec shows no error
      // and only closed_ tells.
      if (ec || self->closed_) return;
      self->pendingHeartbeat_ = true;
      self->PumpEvents();
      self->Heartbeat();
    });
  }

  // Sends all waiting frames as one write, then runs again when that ends, until nothing waits.
  // Calls during a write return at once without losing anything: the frames stay queued and
  // pendingHeartbeat_ stays set for the next run.
  void PumpEvents() {
    if (writing_ || closed_) return;
    std::vector<std::string> frames;
    // False means closed and drained, so a stream closed for falling behind still delivers its
    // queued frames first.
    if (!events_->Take(&frames)) return Close();
    outgoing_.clear();
    for (const std::string& frame : frames) outgoing_ += frame;
    // Frames prove the connection as well as a comment does, so the heartbeat is sent only when
    // there are none.
    if (outgoing_.empty() && pendingHeartbeat_) outgoing_ = ":\n\n";
    pendingHeartbeat_ = false;
    if (outgoing_.empty()) return;
    writing_ = true;
    // A client that stops reading fails this write within the idle time; between writes there is
    // no deadline.
    Lowest().expires_after(std::chrono::seconds(limits().idleSeconds));
    net::async_write(stream_, net::buffer(outgoing_), [self = shared_from_this()](beast::error_code ec, std::size_t) {
      self->writing_ = false;
      self->Lowest().expires_never();
      if (ec) return self->Close();
      self->PumpEvents();
    });
  }

  // May be reached from several handlers; only the first call acts. closed_ is set first, and the
  // wake-up posted by events_->Close() then finds it set and does nothing. Closing events_ also
  // makes the hub drop the stream at its next Publish.
  void Close() {
    if (closed_) return;
    closed_ = true;
    if (events_) events_->Close();
    timer_.cancel();
    beast::error_code ignored;
    Lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
    Lowest().close();
  }

  // Declared before timer_, which takes its executor from stream_ during construction.
  Stream stream_;
  Service& service_;
  std::shared_ptr<std::atomic<std::size_t>> connections_;
  std::atomic<unsigned long long>& nextRequest_;
  net::steady_timer timer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  Request request_;
  Reply reply_;
  bool keepAlive_ = false;
  std::chrono::steady_clock::time_point started_;
  http::response<http::string_body> response_;
  // The event stream's state.
  std::shared_ptr<EventStream> events_;
  http::response<http::empty_body> eventHeader_;
  std::optional<http::response_serializer<http::empty_body>> eventSerializer_;
  // Holds the bytes of the write in progress, so it may change only while writing_ is false.
  std::string outgoing_;
  bool writing_ = false;
  bool pendingHeartbeat_ = false;
  bool closed_ = false;
  bool tlsUp_ = false;
};

}  // namespace

void ServeConnection(tcp::socket socket, [[maybe_unused]] TlsContext* tls, Service& service,
                     std::shared_ptr<std::atomic<std::size_t>> connections,
                     std::atomic<unsigned long long>& nextRequest) {
#ifdef ZDFD_TLS
  if (tls != nullptr) {
    // No one keeps this pointer: from Start on, the pending handlers alone own the session.
    std::make_shared<Session<TlsStream>>(service, std::move(connections), nextRequest,
                                         beast::tcp_stream(std::move(socket)), *tls)
        ->Start();
    return;
  }
#endif
  std::make_shared<Session<beast::tcp_stream>>(service, std::move(connections), nextRequest, std::move(socket))
      ->Start();
}

}  // namespace zdfd

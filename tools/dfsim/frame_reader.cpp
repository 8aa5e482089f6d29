#include "frame_reader.h"

namespace dfsim {

ReaderEvent FrameReader::Feed(std::uint8_t byte) {
  ReaderEvent event;
  // CAN throws away a frame half received, wherever the receiver stands.
  if (byte == kCan) {
    state_ = State::kIdle;
    body_.clear();
    event.kind = ReaderEvent::kControl;
    event.control = byte;
    return event;
  }
  switch (state_) {
    case State::kIdle:
      if (byte == kEsc) {
        state_ = State::kEscape;
      } else if (byte == kEnq || byte == kBel || byte == kDle) {
        event.kind = ReaderEvent::kControl;
        event.control = byte;
      }
      break;  // anything else between frames is line noise
    case State::kEscape:
      if (byte == 'P') {
        body_.clear();
        state_ = State::kBody;
      } else {
        state_ = byte == kEsc ? State::kEscape : State::kIdle;
      }
      break;
    case State::kBody:
      if (byte == kEsc) {
        state_ = State::kBodyEscape;
      } else if (body_.size() >= kMaxFrameBody) {
        body_.clear();
        state_ = State::kDiscarding;
        event.kind = ReaderEvent::kOverflow;
      } else {
        body_.push_back(static_cast<char>(byte));
      }
      break;
    case State::kBodyEscape:
      if (byte == '\\') {
        event.kind = ReaderEvent::kFrame;
        event.body.swap(body_);
        state_ = State::kIdle;
      } else if (byte == 'P') {
        body_.clear();  // a new frame starts before the old one ended
        state_ = State::kBody;
      } else if (byte == kEsc) {
        body_.push_back(static_cast<char>(kEsc));  // the second ESC may still close the frame
      } else {
        body_.push_back(static_cast<char>(kEsc));
        body_.push_back(static_cast<char>(byte));
        state_ = State::kBody;
      }
      break;
    case State::kDiscarding:
      if (byte == kEsc) state_ = State::kDiscardingEscape;
      break;
    case State::kDiscardingEscape:
      state_ = byte == '\\' ? State::kIdle : (byte == kEsc ? State::kDiscardingEscape : State::kDiscarding);
      break;
  }
  return event;
}

}  // namespace dfsim

/*
 * Runs a three-state scanner over one direction's bytes. Plain bytes pass straight to the sink.
 * ESC followed by # or ~ passes too, and then starts holding bytes back. CR LF after the held
 * bytes emits their count in place of the bytes. A held run that grows too long is replayed from
 * its start as ordinary input, and Finish turns a cut-off run into a count.
 */
#include "link/secret_mask.h"

namespace {
constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCr = 0x0D;
constexpr uint8_t kLf = 0x0A;

bool CarriesPassword(uint8_t command) { return command == '#' || command == '~'; }
}  // namespace

void SecretMask::Feed(uint8_t b, Sink& out) {
  switch (state_) {
    case State::Plain:
    case State::Escape:
      out.Byte(b);
      // Only the byte right after ESC is checked, so ESC ESC # still starts a password, because
      // the second ESC keeps the state at Escape.
      if (state_ == State::Escape && CarriesPassword(b)) {
        state_ = State::Secret;
        held_.clear();
      } else {
        state_ = b == kEsc ? State::Escape : State::Plain;
      }
      return;
    case State::Secret:
      // Example: after ESC #, the bytes 'a', 'b', CR, LF give Masked(2) and then CR and LF as
      // bytes. The CR was held but is left out of the count.
      if (b == kLf && !held_.empty() && static_cast<uint8_t>(held_.back()) == kCr) {
        out.Masked(held_.size() - 1);
        out.Byte(kCr);
        out.Byte(kLf);
        held_.clear();
        state_ = State::Plain;
        return;
      }
      held_.push_back(static_cast<char>(b));
      // The replay starts once held_ reaches kMaxSecretBytes + 2 bytes. The recursive Feed calls
      // begin in Plain, so an ESC # inside the replayed bytes starts holding again.
      if (held_.size() > kMaxSecretBytes + 1) {
        // No CR LF in time: data, not a password. It is looked at again from
        // its start, so a real password inside it is still found.
        const std::string again = std::move(held_);
        held_.clear();
        state_ = State::Plain;
        for (char c : again) Feed(static_cast<uint8_t>(c), out);
      }
      return;
  }
}

void SecretMask::Finish(Sink& out) {
  if (state_ == State::Secret && !held_.empty()) out.Masked(held_.size());
  held_.clear();
  state_ = State::Plain;
}

std::string SecretTraceToken(size_t count) { return " <heslo: " + std::to_string(count) + " bajtov>"; }

std::string MaskedTraceHex(const uint8_t* data, size_t n) {
  struct Text : SecretMask::Sink {
    std::string s;
    void Byte(uint8_t b) override {
      static constexpr char kHex[] = "0123456789ABCDEF";
      s += ' ';
      s += kHex[b >> 4];
      s += kHex[b & 0x0F];
    }
    void Masked(size_t count) override { s += SecretTraceToken(count); }
  } text;
  SecretMask mask;
  for (size_t i = 0; i < n; ++i) mask.Feed(data[i], text);
  mask.Finish(text);
  return text.s;
}

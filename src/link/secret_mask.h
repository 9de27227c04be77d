#pragma once
// Keeps service passwords out of the wire trace. The commands that carry one
// (the unlock ESC # and the master reset ESC ~) send it between the command
// and CR LF; the trace shows those bytes as their count only, whichever
// direction they travel (a line that echoes them back). Every other byte passes.
#include <cstddef>
#include <cstdint>
#include <string>

// One direction's bytes, fed in order however they are cut into pieces.
class SecretMask {
 public:
  // What comes out: the bytes as they are, and in place of a password its length.
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void Byte(uint8_t b) = 0;
    virtual void Masked(size_t count) = 0;
  };

  // A "password" longer than any the tool sends is taken for ordinary data
  // that happens to hold ESC # or ESC ~, and passes as it is.
  static constexpr size_t kMaxSecretBytes = 256;

  void Feed(uint8_t b, Sink& out);
  // No more bytes are coming (the port closes): a password cut short is still
  // a password, so what was held back goes out as its count.
  void Finish(Sink& out);
  // Bytes held back while a password may still be running.
  size_t Held() const { return held_.size(); }

 private:
  enum class State { Plain, Escape, Secret };
  State state_ = State::Plain;
  std::string held_;
};

// The text a trace line holds for these bytes: " XX" per byte, " <heslo: N bajtov>"
// per password (pure, for tests).
std::string MaskedTraceHex(const uint8_t* data, size_t n);
// " <heslo: N bajtov>"
std::string SecretTraceToken(size_t count);

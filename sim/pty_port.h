#pragma once
#include <string>

// The module's end of a pseudo-terminal. The tool opens the slave path like a serial port.
class PtyPort {
 public:
  PtyPort();  // throws std::runtime_error
  ~PtyPort();
  PtyPort(const PtyPort&) = delete;
  PtyPort& operator=(const PtyPort&) = delete;

  const std::string& path() const { return path_; }
  int fd() const { return master_; }
  // The speed the tool set on its end (non-standard speeds too); 0 when unknown.
  int lineSpeed() const;
  // A symlink at linkPath naming the port; an existing symlink there is replaced.
  void makeLink(const std::string& linkPath);

 private:
  int master_ = -1;
  int slave_ = -1;  // held open so the master never sees a hang-up between the tool's sessions
  std::string path_;
  std::string link_;
};

int ptyLineSpeed(int fd);  // pty_speed.cpp

#pragma once
// Makes a device unopenable for the calling thread, as a port is for a user
// outside its group. Root passes every permission check, so there the
// thread's file-system user id is changed instead (threads created meanwhile
// inherit it); otherwise the device's mode is cleared. Undone on destruction.
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

class DeniedAccess {
 public:
  explicit DeniedAccess(std::string path) : path_(std::move(path)) {
    struct stat st {};
    ::stat(path_.c_str(), &st);
    mode_ = st.st_mode & 07777;
    if (::geteuid() == 0) {
      asRoot_ = true;
      ::chmod(path_.c_str(), 0600);  // owner (root) only
      ::setfsuid(65534);
    } else {
      ::chmod(path_.c_str(), 0);
    }
  }
  ~DeniedAccess() {
    if (asRoot_) ::setfsuid(0);
    ::chmod(path_.c_str(), mode_);
  }
  DeniedAccess(const DeniedAccess&) = delete;
  DeniedAccess& operator=(const DeniedAccess&) = delete;

 private:
  std::string path_;
  mode_t mode_ = 0600;
  bool asRoot_ = false;
};

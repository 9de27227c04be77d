#pragma once
// Runs the tool as a child process the way a shell would, without a display:
// DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are removed from its
// environment. Standard input comes from a file (or /dev/null); standard
// output and error are collected. A child that outlives its deadline is
// killed and reported as such.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

struct ChildResult {
  int status = -1;  // exit status; -1 when killed at the deadline or not started
  std::string out, err;
  std::chrono::milliseconds elapsed{0};
};

inline std::string SlurpFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// scratch: a folder for the output files; also the child's XDG_RUNTIME_DIR,
// so its single-instance lock belongs to this test alone. extraEnv: further
// NAME=value entries (a DISPLAY, for instance).
inline ChildResult RunChild(const std::string& exe, const std::vector<std::string>& args,
                            const std::string& scratch, const std::string& stdinPath = "/dev/null",
                            std::chrono::milliseconds deadline = std::chrono::seconds(60),
                            const std::vector<std::string>& extraEnv = {}) {
  const std::string outPath = scratch + "/child.out", errPath = scratch + "/child.err";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
        v.rfind("QT_QPA_PLATFORM=", 0) == 0 || v.rfind("XDG_RUNTIME_DIR=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.push_back("XDG_RUNTIME_DIR=" + scratch);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> argv{const_cast<char*>(exe.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);

  ChildResult r;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    const int in = open(stdinPath.c_str(), O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execve(exe.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() - start > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      status = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  r.status = status == -1 ? -1 : (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  r.out = SlurpFile(outPath);
  r.err = SlurpFile(errPath);
  return r;
}

// Test support: runs a function or a program in a child process with a time
// limit and keeps what it printed and how it ended. A function's child ends
// with std::exit, so that exit handlers (LeakSanitizer's included) run.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

struct ChildResult {
  bool exited = false;     // ended by itself with an exit status
  int status = -1;         // that status
  int signal = 0;          // the signal that ended it, if one did
  bool timed_out = false;  // still running at the limit: killed
  std::string out;         // everything written on stdout
  std::string err;         // everything written on stderr

  // "exit status 1", "killed by signal 11", "still running after the limit".
  std::string how() const {
    if (timed_out) return "still running after the limit";
    if (exited) return "exit status " + std::to_string(status);
    return "killed by signal " + std::to_string(signal);
  }
  // The lines written on stderr.
  std::vector<std::string> err_lines() const {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < err.size()) {
      std::size_t end = err.find('\n', start);
      if (end == std::string::npos) end = err.size();
      lines.push_back(err.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
};

namespace child_process_detail {

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// In the child: stdout and stderr to the two files, the working directory.
inline void redirect(const std::filesystem::path& out, const std::filesystem::path& err,
                     const std::filesystem::path& cwd) {
  const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (out_fd < 0 || err_fd < 0 || dup2(out_fd, STDOUT_FILENO) < 0 || dup2(err_fd, STDERR_FILENO) < 0) {
    _exit(125);
  }
  close(out_fd);
  close(err_fd);
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(125);
}

// Waits for `pid` until `limit`, then kills it; collects its output files.
inline ChildResult wait_for(pid_t pid, std::chrono::milliseconds limit,
                            const std::filesystem::path& out, const std::filesystem::path& err) {
  ChildResult result;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int wstatus = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &wstatus, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      result.timed_out = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!result.timed_out) {
    result.exited = WIFEXITED(wstatus);
    if (result.exited) result.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
  }
  result.out = read_file(out);
  result.err = read_file(err);
  std::error_code ec;
  std::filesystem::remove(out, ec);
  std::filesystem::remove(err, ec);
  return result;
}

inline std::filesystem::path output_file(const char* stream) {
  static int serial = 0;
  return std::filesystem::temp_directory_path() /
         ("glimmerwell-child-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + "." + stream);
}

}  // namespace child_process_detail

// Runs `body` in a forked child in `cwd` (unchanged if empty); the child exits
// with the status `body` returns.
inline ChildResult run_in_child(const std::function<int()>& body, std::chrono::milliseconds limit,
                                const std::filesystem::path& cwd = {}) {
  namespace d = child_process_detail;
  const auto out = d::output_file("out"), err = d::output_file("err");
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    d::redirect(out, err, cwd);
    std::exit(body());
  }
  return d::wait_for(pid, limit, out, err);
}

// Runs the program `argv[0]` in `cwd` with `env` ("NAME=value") added to the environment.
inline ChildResult run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                               const std::filesystem::path& cwd, std::chrono::milliseconds limit) {
  namespace d = child_process_detail;
  const auto out = d::output_file("out"), err = d::output_file("err");
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    d::redirect(out, err, cwd);
    for (const std::string& setting : env) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  return d::wait_for(pid, limit, out, err);
}

#include "support/peak_memory.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <utility>

namespace tbt::testing {
namespace {

// Reads VmRSS and VmHWM (kB) of this process.
std::pair<long, long> RssAndPeak() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  long rss = -1, hwm = -1;
  if (!f) return {rss, hwm};
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    std::sscanf(line, "VmRSS: %ld", &rss);
    std::sscanf(line, "VmHWM: %ld", &hwm);
  }
  std::fclose(f);
  return {rss, hwm};
}

}  // namespace

Measured MeasurePeakGrowth(const std::function<long()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    close(fds[0]);
#ifdef __GLIBC__
    // Free heap memory left resident by earlier tests would let body grow
    // unseen: hand it back to the system first.
    malloc_trim(0);
#endif
    const int clear = open("/proc/self/clear_refs", O_WRONLY);
    if (clear >= 0) {
      (void)!write(clear, "5", 1);  // peak := current resident size
      close(clear);
    }
    Measured m;
    const long rssBefore = RssAndPeak().first;
    const auto start = std::chrono::steady_clock::now();
    try {
      m.result = body();
    } catch (...) {
      m.result = -2;
    }
    m.milliseconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    m.growthKb = RssAndPeak().second - rssBefore;
    (void)!write(fds[1], &m, sizeof m);
    _exit(0);
  }
  close(fds[1]);
  Measured m;
  if (read(fds[0], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) m = Measured{};
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return m;
}

}  // namespace tbt::testing

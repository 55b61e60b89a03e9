// The loop driver of the test build: runs every seed of the corpus folders,
// then mutates seeds for a bounded time with a fixed random seed, so a
// harness is exercised in CI without clang. Not a coverage-guided fuzzer:
// the real runs use libFuzzer (see README).
//
// Usage: fuzz_<name> <corpus folder or file>... [-seconds=N] [-seed=N]
//        [-dict=FILE] [-max_len=N] [-timeout=N]
//
// With -timeout=N an input that takes more than N seconds of processor
// time (or hangs for six times as long on the clock) ends the run with a
// failure, its bytes kept in "timeout-input" of the working folder, as
// libFuzzer's own -timeout does. Processor time, so that a busy machine
// running many tests at once does not fail an input that is merely
// waiting its turn.
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

using Bytes = std::vector<uint8_t>;

Bytes ReadFile(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  return Bytes(s.begin(), s.end());
}

void AddSeeds(const std::string &where, std::vector<Bytes> &seeds) {
  std::error_code ec;
  if (std::filesystem::is_directory(where, ec)) {
    std::vector<std::filesystem::path> files;
    for (const auto &e : std::filesystem::recursive_directory_iterator(where, ec))
      if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());  // the same order on every machine
    for (const auto &f : files) seeds.push_back(ReadFile(f));
  } else if (std::filesystem::is_regular_file(where, ec)) {
    seeds.push_back(ReadFile(where));
  }
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Dictionary lines as libFuzzer reads them: [name=]"text" with \\, \" and
// \xNN escapes; '#' starts a comment.
std::vector<Bytes> ReadDictionary(const std::string &path) {
  std::vector<Bytes> words;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    size_t open = line.find('"');
    size_t close = line.rfind('"');
    if (line.empty() || line[0] == '#' || open == std::string::npos || close <= open) continue;
    Bytes word;
    for (size_t i = open + 1; i < close; ++i) {
      if (line[i] == '\\' && i + 1 < close) {
        if (line[i + 1] == 'x' && i + 3 < close && Hex(line[i + 2]) >= 0 && Hex(line[i + 3]) >= 0) {
          word.push_back(uint8_t(Hex(line[i + 2]) * 16 + Hex(line[i + 3])));
          i += 3;
          continue;
        }
        ++i;
      }
      word.push_back(uint8_t(line[i]));
    }
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

struct Mutator {
  std::mt19937_64 random;
  const std::vector<Bytes> &seeds;
  const std::vector<Bytes> &words;
  size_t maxLength;

  size_t Below(size_t n) { return n == 0 ? 0 : size_t(random() % n); }

  void MutateOnce(Bytes &b) {
    static const uint8_t kInteresting[] = {0, 1, 0x7F, 0x80, 0xFF, '\r', '\n', '=', '[', ']', ';', '*', ':', '"'};
    switch (Below(8)) {
      case 0:  // flip a bit
        if (!b.empty()) b[Below(b.size())] ^= uint8_t(1u << Below(8));
        break;
      case 1:  // an interesting byte
        if (!b.empty()) b[Below(b.size())] = kInteresting[Below(sizeof kInteresting)];
        break;
      case 2:  // a random byte inserted
        b.insert(b.begin() + std::ptrdiff_t(Below(b.size() + 1)), uint8_t(random()));
        break;
      case 3: {  // a range erased
        if (b.empty()) break;
        size_t at = Below(b.size());
        size_t n = 1 + Below(std::min<size_t>(16, b.size() - at));
        b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
        break;
      }
      case 4: {  // a range of the input copied elsewhere
        if (b.empty()) break;
        size_t from = Below(b.size());
        size_t n = 1 + Below(std::min<size_t>(64, b.size() - from));
        Bytes piece(b.begin() + std::ptrdiff_t(from), b.begin() + std::ptrdiff_t(from + n));
        b.insert(b.begin() + std::ptrdiff_t(Below(b.size() + 1)), piece.begin(), piece.end());
        break;
      }
      case 5: {  // a dictionary word
        if (words.empty()) break;
        const Bytes &w = words[Below(words.size())];
        b.insert(b.begin() + std::ptrdiff_t(Below(b.size() + 1)), w.begin(), w.end());
        break;
      }
      case 6: {  // a little-endian number overwritten
        if (b.size() < 4) break;
        uint32_t v = Below(2) ? uint32_t(random()) : uint32_t(Below(64));
        std::memcpy(b.data() + Below(b.size() - 3), &v, 4);
        break;
      }
      default: {  // spliced with another seed
        if (seeds.empty()) break;
        const Bytes &other = seeds[Below(seeds.size())];
        if (other.empty()) break;
        size_t at = Below(b.size() + 1);
        size_t from = Below(other.size());
        size_t n = 1 + Below(std::min<size_t>(256, other.size() - from));
        b.resize(at);
        b.insert(b.end(), other.begin() + std::ptrdiff_t(from), other.begin() + std::ptrdiff_t(from + n));
        break;
      }
    }
    if (b.size() > maxLength) b.resize(maxLength);
  }
};

// The input being run, for the alarm to keep when it takes too long.
const uint8_t *volatile g_input = nullptr;
volatile size_t g_inputSize = 0;
volatile unsigned g_timeoutSeconds = 0;

void WriteAll(int fd, const void *data, size_t size) {
  const char *p = static_cast<const char *>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n <= 0) return;
    p += n;
    size -= size_t(n);
  }
}

// Only calls that are safe in a signal handler.
void OnTimeout(int) {
  static const char kMessage[] = "fuzz loop: an input ran past the timeout; its bytes are in timeout-input\n";
  WriteAll(2, kMessage, sizeof kMessage - 1);
  const int fd = ::open("timeout-input", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    WriteAll(fd, g_input, g_inputSize);
    ::close(fd);
  }
  ::_exit(70);
}

// Runs one input under the timeout; the seconds it took.
double RunOne(const uint8_t *data, size_t size) {
  g_input = data;
  g_inputSize = size;
  if (g_timeoutSeconds) {
    itimerval cpu{};
    cpu.it_value.tv_sec = time_t(g_timeoutSeconds);
    ::setitimer(ITIMER_PROF, &cpu, nullptr);
    ::alarm(g_timeoutSeconds * 6);
  }
  const auto start = std::chrono::steady_clock::now();
  LLVMFuzzerTestOneInput(data, size);
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (g_timeoutSeconds) {
    const itimerval off{};
    ::setitimer(ITIMER_PROF, &off, nullptr);
    ::alarm(0);
  }
  return took;
}

}  // namespace

int main(int argc, char **argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  double seconds = 3;
  uint64_t seed = 1;
  size_t maxLength = 0;
  std::vector<Bytes> seeds;
  std::vector<Bytes> words;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("-seconds=", 0) == 0) {
      seconds = std::atof(a.c_str() + 9);
    } else if (a.rfind("-seed=", 0) == 0) {
      seed = std::strtoull(a.c_str() + 6, nullptr, 10);
    } else if (a.rfind("-dict=", 0) == 0) {
      words = ReadDictionary(a.substr(6));
    } else if (a.rfind("-timeout=", 0) == 0) {
      g_timeoutSeconds = unsigned(std::strtoul(a.c_str() + 9, nullptr, 10));
    } else if (a.rfind("-max_len=", 0) == 0) {
      maxLength = size_t(std::strtoull(a.c_str() + 9, nullptr, 10));
    } else {
      AddSeeds(a, seeds);
    }
  }
  if (seeds.empty()) seeds.push_back(Bytes());
  if (maxLength == 0) {
    maxLength = 4096;
    for (const Bytes &s : seeds) maxLength = std::max(maxLength, s.size() + s.size() / 4);
  }
  if (g_timeoutSeconds) {
    std::signal(SIGALRM, OnTimeout);
    std::signal(SIGPROF, OnTimeout);
  }
  uint64_t runs = 0;
  double slowest = 0;
  for (const Bytes &s : seeds) {
    slowest = std::max(slowest, RunOne(s.data(), s.size()));
    ++runs;
  }
  Mutator m{std::mt19937_64(seed), seeds, words, maxLength};
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    Bytes input = seeds[m.Below(seeds.size())];
    for (size_t n = 1 + m.Below(8); n > 0; --n) m.MutateOnce(input);
    // An exact-size heap copy, so that a read past the end is seen.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[input.size() + (input.empty() ? 1 : 0)]);
    if (!input.empty()) std::memcpy(exact.get(), input.data(), input.size());
    slowest = std::max(slowest, RunOne(exact.get(), input.size()));
    ++runs;
  }
  std::printf("%llu runs over %zu seeds, the slowest input %.2f s\n", static_cast<unsigned long long>(runs),
              seeds.size(), slowest);
  return 0;
}

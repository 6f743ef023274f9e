// The real tarvik-serve (and other servers) as child processes of a test, and
// a plain HTTP/1.1 exchange over a loopback socket: enough to send request
// lines of any form, which no client library would let through.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace tarvik::testing {

// A child process; its stdout is read by the test, stderr goes to a file.
class Child {
  public:
    Child(const std::vector<std::string>& argv, const std::string& errFile = "/dev/null") {
        int out[2];
        if (::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (err >= 0) ::dup2(err, 2);
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = out[0];
    }
    ~Child() {
        Kill(SIGKILL);
        Wait();
        if (out_ >= 0) ::close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // A line of its stdout, waiting at most timeoutMs.
    std::optional<std::string> ReadLine(int timeoutMs = 10000) {
        std::string line;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char c;
            if (::read(out_, &c, 1) != 1) return std::nullopt;
            if (c == '\n') return line;
            line += c;
        }
        return std::nullopt;
    }
    void Kill(int signal) {
        if (pid_ > 0 && !exited_) ::kill(pid_, signal);
    }
    // The exit status (-signal when killed), waiting at most timeoutMs.
    std::optional<int> Wait(int timeoutMs = 10000) {
        if (pid_ <= 0) return std::nullopt;
        if (exited_) return status_;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (true) {
            int st = 0;
            if (::waitpid(pid_, &st, WNOHANG) == pid_) {
                exited_ = true;
                status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -WTERMSIG(st);
                return status_;
            }
            if (std::chrono::steady_clock::now() >= until) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    pid_t Pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    int status_ = 0;
};

// A tarvik-serve on a free loopback port.
class Server {
  public:
    explicit Server(const std::string& exe, std::vector<std::string> works,
                    std::vector<std::string> extra = {}, const std::string& errFile = "/dev/null")
        : child_(Args(exe, works, extra), errFile) {
        const auto line = child_.ReadLine();
        if (line) {
            const size_t colon = line->rfind(':');
            port_ = std::atoi(line->c_str() + colon + 1);
        }
    }
    int Port() const { return port_; }
    Child& Process() { return child_; }

  private:
    static std::vector<std::string> Args(const std::string& exe, std::vector<std::string> works,
                                         const std::vector<std::string>& extra) {
        std::vector<std::string> a = {exe, "--listen", "127.0.0.1:0"};
        a.insert(a.end(), extra.begin(), extra.end());
        a.insert(a.end(), works.begin(), works.end());
        return a;
    }
    Child child_;
    int port_ = 0;
};

// A loopback port free a moment ago, for a server that cannot be told port 0.
inline int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
}

inline int Connect(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct Reply {
    int status = 0;  // 0: no answer
    std::string head;
    std::string body;
};

// Sends the bytes as they are and reads until the server closes or the time is up.
inline Reply Exchange(int port, const std::string& bytes, int timeoutMs = 5000) {
    Reply r;
    const int fd = Connect(port);
    if (fd < 0) return r;
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    std::string all;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char buf[65536];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        all.append(buf, static_cast<size_t>(n));
        // A whole answer on a connection that stays open ends the exchange.
        const size_t end = all.find("\r\n\r\n");
        if (end != std::string::npos) {
            std::string head = all.substr(0, end);
            for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const size_t length = head.find("\r\ncontent-length:");
            if (length != std::string::npos &&
                all.size() >= end + 4 + std::strtoul(head.c_str() + length + 17, nullptr, 10)) {
                break;
            }
        }
    }
    ::close(fd);
    const size_t end = all.find("\r\n\r\n");
    r.head = all.substr(0, end);
    if (end != std::string::npos) r.body = all.substr(end + 4);
    if (all.rfind("HTTP/1.", 0) == 0 && all.size() > 12) r.status = std::atoi(all.c_str() + 9);
    return r;
}

inline Reply Get(int port, const std::string& target, int timeoutMs = 5000) {
    return Exchange(port,
                    "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n",
                    timeoutMs);
}

}  // namespace tarvik::testing

#pragma once
// A tiny HTTP server on 127.0.0.1 for tests: a thread that answers each connection with one
// canned reply (or holds it open without a word), until destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

class LocalHttpServer {
  public:
    // reply: the whole response, status line included; empty: accept and never answer.
    explicit LocalHttpServer(std::string reply)
        : LocalHttpServer(std::vector<std::string>{std::move(reply)}) {}
    // The n-th connection gets replies[n], the last one any after it.
    explicit LocalHttpServer(std::vector<std::string> replies) : replies_(std::move(replies)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalHttpServer() {
        stop_ = true;
        thread_.join();
        for (int c : held_)
            ::close(c);
        ::close(fd_);
    }
    int Port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int Requests() const { return requests_; }

    static std::string Reply(int status, const std::string& type, const std::string& body,
                             const std::string& moreHeaders = "") {
        return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + type + "\r\n" + moreHeaders +
               "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    // A port nothing listens on (bound and closed again).
    static int ClosedPort() {
        LocalHttpServer s("x");
        return s.Port();
    }

  private:
    void Serve() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            const std::string& reply =
                replies_[std::min(static_cast<size_t>(requests_++), replies_.size() - 1)];
            char buf[4096];
            (void)::recv(c, buf, sizeof buf, 0);  // the request: one read is enough for a GET
            if (reply.empty()) {
                held_.push_back(c);
                continue;
            }
            size_t sent = 0;
            while (sent < reply.size()) {
                ssize_t n = ::send(c, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::close(c);
        }
    }

    std::vector<std::string> replies_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> requests_{0};
    std::vector<int> held_;
    std::thread thread_;
};

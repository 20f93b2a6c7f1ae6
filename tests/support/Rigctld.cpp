/*
 * Starts rigctld as a child process on a loopback port chosen by the kernel. It then waits until
 * the daemon both accepts connections and answers a push-to-talk query, which is read through the
 * separate rigctl program. stop() or the destructor stops the child with SIGTERM and reaps it, at
 * most once.
 */
#include "Rigctld.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

extern char** environ;

namespace {

// Binding to port 0 lets the kernel pick a port, and getsockname reads it back; a failure of
// either gives 0.
int freePort()
{
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), size) == 0
        && getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

// True once something listens on the port; each probe opens and closes its own connection.
bool accepts(int port)
{
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(client);
    return connected;
}

} // namespace

Rigctld::Rigctld()
    : port_(freePort())
{
    const std::string port = std::to_string(port_);
    std::vector<std::string> words{"rigctld", "-m", "1", "-P", "RIG", "-T", "127.0.0.1", "-t", port};
    std::vector<char*> arguments;
    for (std::string& word : words)
        arguments.push_back(word.data());
    arguments.push_back(nullptr);
    // After a failed spawn pid_ is -1, so isRunning() is false and stop() does nothing.
    if (posix_spawnp(&pid_, "rigctld", nullptr, nullptr, arguments.data(), environ) != 0) {
        pid_ = -1;
        return;
    }
    // Polls every 10 ms, up to 500 times (about five seconds), until the port accepts.
    for (int i = 0; i < 500 && !accepts(port_); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Listening is not answering: on a busy machine the daemon takes a while to serve its first
    // client, and a test that connected before then would blame the transmitter.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (readPtt() < 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

Rigctld::~Rigctld()
{
    stop();
}

void Rigctld::stop()
{
    // Makes a second stop, or a stop after a failed spawn, do nothing.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string Rigctld::address() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

int Rigctld::readPtt() const
{
    // stderr is discarded, so a failed query shows only as output that fscanf cannot read, which
    // gives -1.
    const std::string command = "rigctl -m 2 -r " + address() + " get_ptt 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return -1;
    int value = -1;
    if (std::fscanf(pipe, "%d", &value) != 1)
        value = -1;
    pclose(pipe);
    return value;
}

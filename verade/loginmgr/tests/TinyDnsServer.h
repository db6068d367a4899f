// A DNS server on the loopback for the tests that resolve names.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// A DNS server on the loopback that knows a few names: an A record each,
// one name with no address, NXDOMAIN for the rest.
class CTinyDnsServer
{
public:
    // Addresses are copied byte for byte into the reply, so they must be in network order. The
    // server thread reads this map and the list below without the lock, so fill both before Start.
    std::map<std::string, unsigned> names;
    std::vector<std::string> noAddress;

    // Winsock must already be initialised with WSAStartup. The port is left 0 for bind, so the
    // system picks a free one, and getsockname reads it back for Port.
    bool Start()
    {
        m_sock = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        sockaddr_in sa = {};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (m_sock == INVALID_SOCKET || bind(m_sock, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) != 0)
            return false;
        int len = sizeof(sa);
        getsockname(m_sock, reinterpret_cast<sockaddr*>(&sa), &len);
        m_wPort = ntohs(sa.sin_port);
        m_hThread = CreateThread(nullptr, 0, &CTinyDnsServer::Run, this, 0, nullptr);
        return m_hThread != nullptr;
    }
    void Stop()
    {
        // Closing the socket makes a blocked recvfrom fail, which ends Serve; the members are
        // reset only after the wait, as the thread still uses them.
        if (m_sock != INVALID_SOCKET)
            closesocket(m_sock);
        if (m_hThread)
        {
            WaitForSingleObject(m_hThread, 5000);
            CloseHandle(m_hThread);
        }
        m_sock = INVALID_SOCKET;
        m_hThread = nullptr;
    }
    unsigned short Port() const { return m_wPort; }
    // How many queries for the name arrived.
    int Asked(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A name that was never queried is inserted here with the count 0.
        return m_asked[name];
    }

private:
    static DWORD WINAPI Run(void* p)
    {
        static_cast<CTinyDnsServer*>(p)->Serve();
        return 0;
    }
    void Serve()
    {
        unsigned char buf[512];
        for (;;)
        {
            sockaddr_in from = {};
            int fromLen = sizeof(from);
            int n = recvfrom(m_sock, reinterpret_cast<char*>(buf), sizeof(buf), 0,
                             reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (n <= 0)
                return;
            // The shortest question takes 12 header bytes, 1 for an empty name and 4 for type and
            // class.
            if (n < 17)
                continue;
            std::string name;
            int at = 12;
            while (at < n && buf[at])
            {
                // A label is a length byte followed by its text; the labels are joined with dots.
                int len = buf[at++];
                if (at + len > n)
                    break;
                if (!name.empty())
                    name += '.';
                name.append(reinterpret_cast<char*>(buf + at), static_cast<size_t>(len));
                at += len;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_asked[name];
            }
            // Skips the closing zero byte, the type and the class. For "a.bc" the labels end at
            // 17, so the question ends at 22.
            int qEnd = at + 1 + 4;
            if (qEnd > n)
                continue;
            unsigned char out[600];
            memcpy(out, buf, static_cast<size_t>(qEnd));
            // Turns the copied query into a reply with no error; a name in noAddress keeps this
            // code and gets no answer record.
            out[2] = 0x81;
            out[3] = 0x80;
            out[6] = out[7] = out[8] = out[9] = out[10] = out[11] = 0;
            int outLen = qEnd;
            auto it = names.find(name);
            bool empty = false;
            for (const std::string& s : noAddress)
                empty = empty || s == name;
            if (it != names.end())
            {
                out[7] = 1;
                // 0xC00C points back to the name at offset 12; type A, class IN, a lifetime of 60
                // seconds and a data length of 4 follow.
                const unsigned char rr[] = {0xC0, 0x0C, 0, 1, 0, 1, 0, 0, 0, 60, 0, 4};
                memcpy(out + outLen, rr, sizeof(rr));
                outLen += sizeof(rr);
                memcpy(out + outLen, &it->second, 4);
                outLen += 4;
            }
            else if (!empty)
            {
                // The low four bits become 3, NXDOMAIN.
                out[3] = 0x83;
            }
            sendto(m_sock, reinterpret_cast<char*>(out), outLen, 0, reinterpret_cast<sockaddr*>(&from), fromLen);
        }
    }

    SOCKET m_sock = INVALID_SOCKET;
    HANDLE m_hThread = nullptr;
    unsigned short m_wPort = 0;
    std::mutex m_mutex;
    std::map<std::string, int> m_asked;
};

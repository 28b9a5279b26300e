// A Windows program's process as Linux sees it, for the benchmarks that drive a program
// under Wine: Wine runs each Windows process as one Unix process, whose command line holds
// the program's path as it was started, and whose peak resident size Linux keeps (read
// through /proc, which Wine maps as Z:\proc).
#pragma once

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

class UnixProcess {
public:
    // The whole path is matched: the same program may run elsewhere on the machine at the
    // same time. A process whose command line names driver is the driver itself.
    explicit UnixProcess(const std::wstring& exe, const char* driver) {
        std::wstring name = exe;
        CharLowerW(name.data());
        const std::string narrow(name.begin(), name.end());
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &found);
        if (search == INVALID_HANDLE_VALUE) return;
        do {
            if (found.cFileName[0] < L'0' || found.cFileName[0] > L'9') continue;
            std::wstring dir = std::wstring(L"Z:\\proc\\") + found.cFileName;
            std::string line = ReadFile(dir + L"\\cmdline");
            for (char& c : line)
                c = static_cast<char>(c ? std::tolower(static_cast<unsigned char>(c)) : ' ');
            if (line.find(narrow) != std::string::npos && line.find(driver) == std::string::npos) {
                dir_ = dir;
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }

    // The calling program's own process.
    static UnixProcess Self() {
        UnixProcess self;
        self.dir_ = L"Z:\\proc\\self";
        return self;
    }

    bool Found() const { return !dir_.empty(); }

    // Linux starts the peak resident size afresh from the current one. False when it cannot.
    bool ResetPeak() const {
        HANDLE file = CreateFileW((dir_ + L"\\clear_refs").c_str(), GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        const bool done = WriteFile(file, "5", 1, &written, nullptr) && written == 1;
        CloseHandle(file);
        return done;
    }

    // A field of /proc/PID/status in MiB (VmHWM, VmRSS); -1 when there is none.
    double StatusMiB(const char* field) const {
        const std::string status = ReadFile(dir_ + L"\\status");
        const size_t at = status.find(std::string(field) + ":");
        if (at == std::string::npos) return -1;
        return std::atof(status.c_str() + at + std::strlen(field) + 1) / 1024.0;
    }

private:
    UnixProcess() = default;

    static std::string ReadFile(const std::wstring& path) {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return {};
        std::string data;
        char buffer[4096];
        DWORD got = 0;
        while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
            data.append(buffer, got);
        CloseHandle(file);
        return data;
    }

    std::wstring dir_;
};

#pragma once
// A limit on the size of the files this process writes, for the length of a scope, as a full
// quota or a file system's largest file would stop a write part-way: a write past the limit
// fails with EFBIG (the signal that would end the process is ignored meanwhile). The limit and
// the signal's handling of before come back at the end.

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) {
            ADD_FAILURE() << "Cannot read the file size limit";
            return;
        }
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        set_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        if (!set_)
            ADD_FAILURE() << "Cannot set a file size limit";
    }
    ~FileSizeLimit()
    {
        if (set_)
            ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    bool set_ = false;
    void (*oldHandler_)(int) = SIG_DFL;
};

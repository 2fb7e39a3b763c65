#pragma once
// The file systems a move is tried on (FilePort::SetFileCalls): this one, one without the
// no-replace rename, and one without hard links either.

#include <cerrno>
#include <vector>

#include "platform/FilePort.h"

namespace testing_support {

inline int WithoutTheCall(const char*, const char*) {
    errno = EINVAL;
    return -1;
}

inline int WithoutLinks(const char*, const char*) {
    errno = EPERM;
    return -1;
}

struct FileSystem {
    const char* what;
    FilePort::FileCalls calls;
};

inline std::vector<FileSystem> FileSystems() {
    return {{"this file system", {}},
            {"no no-replace rename", {WithoutTheCall, nullptr}},
            {"neither no-replace rename nor hard links", {WithoutTheCall, WithoutLinks}}};
}

}  // namespace testing_support

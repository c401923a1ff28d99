// filepermissions.h — makes the file permission bits count for a test run as root, as they
// count for a user: while an object lives, the calling thread and every thread it starts
// meanwhile lack the capabilities that let root read and write past them. A test that sets
// a folder to 0 or a file to 0000 then meets what a user meets.
#pragma once
#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class PermissionBitsCount {
public:
    PermissionBitsCount() {
        if (::syscall(SYS_capget, &Header, Saved) != 0)
            return;
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, Saved, sizeof lowered);
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        Active = ::syscall(SYS_capset, &Header, lowered) == 0;
    }
    ~PermissionBitsCount() {
        if (Active)
            ::syscall(SYS_capset, &Header, Saved);
    }
    PermissionBitsCount(const PermissionBitsCount &) = delete;
    PermissionBitsCount &operator=(const PermissionBitsCount &) = delete;

private:
    __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct Saved[2]{};
    bool Active = false;
};

#pragma once
// Permission tests that mean the same when the tests run as root.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace test_support {

// Takes away the right to ignore file permissions for as long as it lives, so that permission
// tests mean the same when the tests run as root. A process without that right loses nothing.
class PermissionsEnforced {
public:
    PermissionsEnforced() {
        if (capabilities(SYS_capget)) {
            saved_effective_ = data_[0].effective;
            data_[0].effective &= ~(bit(CAP_DAC_OVERRIDE) | bit(CAP_DAC_READ_SEARCH) | bit(CAP_FOWNER));
            capabilities(SYS_capset);
        }
    }
    ~PermissionsEnforced() {
        data_[0].effective = saved_effective_;
        capabilities(SYS_capset);
    }
    PermissionsEnforced(const PermissionsEnforced&) = delete;
    PermissionsEnforced& operator=(const PermissionsEnforced&) = delete;

private:
    static std::uint32_t bit(int capability) { return std::uint32_t{1} << capability; }
    bool capabilities(long call) {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        return ::syscall(call, &header_, data_) == 0;
    }
    __user_cap_header_struct header_{};
    __user_cap_data_struct data_[2]{};
    std::uint32_t saved_effective_ = 0;
};

}  // namespace test_support

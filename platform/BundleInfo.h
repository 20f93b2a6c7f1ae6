#pragma once

#include <string>

class BundleInfo {
public:
    // The program's version, as the build declares it.
    static std::string version();
};

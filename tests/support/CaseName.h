#pragma once

#include <cctype>
#include <string>

// A table case's words as a test name: what is not a letter or a digit becomes "_".
inline std::string caseName(const char* words)
{
    std::string name;
    for (const char* c = words; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

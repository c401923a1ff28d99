// casename.h — a readable name for a case of a parameterized test, for its suite's name
// generator: ctest lists a case by gtest's name, and a number alone says nothing of it. The
// case's number stays in front, so names stay unique and in table order.
#pragma once
#include <cctype>
#include <cstddef>
#include <string>

inline std::string CaseName(std::size_t index, const std::string &text)
{
    std::string name = std::to_string(index) + "_";
    for (unsigned char c : text) {
        if (name.size() >= 64)
            break;
        if (std::isalnum(c))
            name += static_cast<char>(c);
        else if (name.back() != '_')
            name += '_'; // gtest allows letters, digits and '_' only
    }
    while (name.back() == '_')
        name.pop_back();
    return name;
}

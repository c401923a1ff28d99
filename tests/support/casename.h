// casename.h — a readable name for a case of a parameterized test, for its suite's name
// generator: ctest lists a case by gtest's name, and a number alone says nothing of it. The
// case's number stays in front, so names stay unique and in table order.
#pragma once
#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <string>
#include <type_traits>

// A text with no letter or digit (punctuation, blanks, another alphabet) is spelled out, so
// that its name still tells it apart: "..", "   " and "" are dot_dot, space_space_space, empty.
inline std::string SpelledOut(const std::string &text) {
    static const char *const names[][2] = {{".", "dot"},        {"/", "slash"},     {" ", "space"},
                                           {"\n", "newline"},   {"\t", "tab"},      {"-", "dash"},
                                           {"_", "underscore"}, {"*", "star"},      {"?", "question"},
                                           {":", "colon"},      {";", "semicolon"}, {",", "comma"}};
    if (text.empty())
        return "empty";
    std::string spelled;
    for (unsigned char c : text) {
        std::string word;
        for (const auto &name : names)
            if (name[0][0] == char(c))
                word = name[1];
        if (word.empty()) {
            static const char hex[] = "0123456789abcdef";
            word = std::string("x") + hex[c >> 4] + hex[c & 15];
        }
        spelled += (spelled.empty() ? "" : "_") + word;
    }
    return spelled;
}

inline std::string CaseName(std::size_t index, const std::string &text) {
    const bool hasWord =
        std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c); });
    std::string name = std::to_string(index) + "_";
    for (unsigned char c : hasWord ? text : SpelledOut(text)) {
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

// What a case's description may be: a text of any of the kinds the tables hold, or a number.
inline std::string CaseText(const std::string &text) {
    return text;
}
inline std::string CaseText(const char *text) {
    return text ? text : "none";
}
inline std::string CaseText(const QString &text) {
    return text.toStdString();
}
inline std::string CaseText(const QByteArray &text) {
    return text.toStdString();
}
template <class Number, class = std::enable_if_t<std::is_arithmetic_v<Number>>>
std::string CaseText(Number number) {
    std::string text = std::to_string(number);
    if constexpr (std::is_floating_point_v<Number>) { // 1.100000 → 1.1
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

// The name generator of a table whose cases `describe` tells apart, for the fourth argument
// of INSTANTIATE_TEST_SUITE_P: each case is named "<number>_<description>".
template <class Describe> auto CaseNamer(Describe describe) {
    return [describe](const auto &info) { return CaseName(info.index, CaseText(describe(info.param))); };
}

// A filesystem path as Qt takes it, for tests of the Qt Core import library.
#pragma once

#include <QString>

#include <filesystem>

namespace lumeria::test {

inline QString Q(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

} // namespace lumeria::test

#include "session/QtSettingsStore.h"

#include "core/errors.h"

namespace lumeria::app {

TQtSettingsStore::~TQtSettingsStore() = default;

std::unique_ptr<QSettings> TQtSettingsStore::OpenSettings() {
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                QString::fromLatin1(kOrganizationName),
                                                QString::fromLatin1(kApplicationName));
    // Write to a new file and rename it over the old one; where that cannot
    // be done the write fails instead of rewriting the file in place.
    settings->setAtomicSyncRequired(true);
    return settings;
}

void TQtSettingsStore::OpenKeyForReading() {
    FKey = OpenSettings();
}

void TQtSettingsStore::OpenKeyForWriting() {
    FKey = OpenSettings();
}

bool TQtSettingsStore::ValueExists(const std::string& name) {
    return FKey && FKey->contains(QString::fromStdString(name));
}

std::int32_t TQtSettingsStore::ReadInteger(const std::string& name) {
    std::int32_t result = 0;
    if (!FKey || !ToInt32(FKey->value(QString::fromStdString(name)), result))
        throw ERegistryException(InvalidDataTypeMessage(name));
    return result;
}

void TQtSettingsStore::WriteInteger(const std::string& name, std::int32_t value) {
    WriteIntegers({{name, value}});
}

void TQtSettingsStore::WriteIntegers(const std::vector<std::pair<std::string, std::int32_t>>& values) {
    if (values.empty())
        return;
    const std::string& first = values.front().first;
    if (!FKey)
        throw ERegistryException(FailedToSetDataMessage(first, OpenSettings()->fileName().toStdString()));
    for (const auto& [name, value] : values)
        FKey->setValue(QString::fromStdString(name), static_cast<int>(value));
    // One sync writes them all: under the settings file's lock the file is
    // read again, these values are put over it, and a new file replaces the
    // old one. Another copy of the program saving at the same time comes
    // wholly before or wholly after.
    FKey->sync();
    if (FKey->status() != QSettings::NoError)
        throw ERegistryException(FailedToSetDataMessage(first, FKey->fileName().toStdString()));
}

void TQtSettingsStore::CloseKey() {
    FKey.reset();
}

bool ToInt32(const QVariant& value, std::int32_t& out) {
    switch (value.metaType().id()) {
    case QMetaType::Int:
        out = value.toInt();
        return true;
    case QMetaType::UInt: // a registry DWORD
        out = static_cast<std::int32_t>(value.toUInt());
        return true;
#ifndef Q_OS_WIN
    case QMetaType::QString:
        return ParseInt32(value.toString().toStdString(), out);
#endif
    default:
        return false;
    }
}

} // namespace lumeria::app

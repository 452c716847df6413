#include "Settings.h"

#include "core/errors.h"

#include <limits>

namespace lumeria::app {

TQtSettingsStore::~TQtSettingsStore() = default;

std::unique_ptr<QSettings> TQtSettingsStore::OpenSettings() {
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                QStringLiteral("Orlentis"), QStringLiteral("Lumeria"));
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
    if (!FKey)
        throw ERegistryException(FailedToSetDataMessage(name));
    FKey->setValue(QString::fromStdString(name), static_cast<int>(value));
    FKey->sync();
    if (FKey->status() != QSettings::NoError)
        throw ERegistryException(FailedToSetDataMessage(name));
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
    case QMetaType::QString: {
        // Exactly an optional minus and decimal digits: no blanks, no plus,
        // no other base, nothing after the number.
        const QString text = value.toString();
        const int digitsFrom = text.startsWith(QLatin1Char('-')) ? 1 : 0;
        if (text.size() == digitsFrom)
            return false;
        for (int i = digitsFrom; i < text.size(); ++i)
            if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
                return false;
        bool ok = false;
        const qlonglong number = text.toLongLong(&ok, 10);
        if (!ok || number < std::numeric_limits<std::int32_t>::min() ||
            number > std::numeric_limits<std::int32_t>::max())
            return false;
        out = static_cast<std::int32_t>(number);
        return true;
    }
#endif
    default:
        return false;
    }
}

} // namespace lumeria::app

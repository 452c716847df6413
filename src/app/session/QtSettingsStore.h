// The per-user settings store on Qt: QSettings in the native format for the
// organisation "Orlentis" and the application "Lumeria" (the registry key
// HKEY_CURRENT_USER\Software\Orlentis\Lumeria on Windows, the file
// Orlentis/Lumeria.conf in the user's configuration folder elsewhere).
#pragma once

#include "core/settings.h"

#include <QSettings>

#include <memory>

namespace lumeria::app {

class TQtSettingsStore : public TSettingsStore {
public:
    TQtSettingsStore() = default;
    ~TQtSettingsStore() override;

    void OpenKeyForReading() override;
    void OpenKeyForWriting() override;
    bool ValueExists(const std::string& name) override;
    std::int32_t ReadInteger(const std::string& name) override;
    // Written through at once: the file is replaced as a whole (a new file
    // renamed over the old one), never left half-written.
    void WriteInteger(const std::string& name, std::int32_t value) override;
    // All values are set, then the file is replaced once.
    void WriteIntegers(const std::vector<std::pair<std::string, std::int32_t>>& values) override;
    void CloseKey() override;

    // The settings object of the key the store reads and writes.
    static std::unique_ptr<QSettings> OpenSettings();

private:
    std::unique_ptr<QSettings> FKey;
};

// Whether a stored value is a 32-bit integer, and which. A text holding a
// decimal number counts on platforms whose native store is a text file.
bool ToInt32(const QVariant& value, std::int32_t& out);

} // namespace lumeria::app

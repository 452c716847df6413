// The per-user settings store as the reading window uses it: one key with
// 32-bit integer values. The window keeps its reading position there
// ("Book" and "Chapter").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumeria {

// The organisation and the program, as the settings store files them
// (HKEY_CURRENT_USER\Software\Orlentis\Lumeria, ~/.config/Orlentis/Lumeria.conf),
// as the per-user data folder is named and as the desktop's task list groups
// the program's windows.
inline constexpr char kOrganizationName[] = "Orlentis";
inline constexpr char kApplicationName[] = "Lumeria";

// The key that holds the reading position, relative to the user's root.
inline constexpr const char* kSettingsKey = "Software\\Orlentis\\Lumeria";

class TSettingsStore {
public:
    virtual ~TSettingsStore() = default;

    // Opening never fails: a key that cannot be opened for reading has no
    // values, and a key that cannot be opened for writing fails each write.
    virtual void OpenKeyForReading() = 0;
    // Creates the key when it is missing.
    virtual void OpenKeyForWriting() = 0;
    // Whether the open key holds the value, whatever its type.
    virtual bool ValueExists(const std::string& name) = 0;
    // Throws ERegistryException ("Invalid data type for '<name>'") when the
    // stored value is not a 32-bit integer.
    virtual std::int32_t ReadInteger(const std::string& name) = 0;
    // Throws ERegistryException ("Failed to set data for '<name>'") when the
    // value could not be stored.
    virtual void WriteInteger(const std::string& name, std::int32_t value) = 0;
    // Writes several values as one change: afterwards either all of them are
    // stored or, when the write fails, none is and the stored ones stay as
    // they were. Throws ERegistryException ("Failed to set data for
    // '<first name>'") on failure.
    virtual void WriteIntegers(const std::vector<std::pair<std::string, std::int32_t>>& values) = 0;
    virtual void CloseKey() = 0;
};

// A stored value written as text, as a 32-bit integer: exactly an optional
// minus and decimal digits (no blanks, no plus, no other base, nothing after
// the number) within the range of 32 bits. False for anything else, `out`
// then unchanged.
bool ParseInt32(std::string_view text, std::int32_t& out);

// The messages of the settings store's failures.
std::string InvalidDataTypeMessage(const std::string& name);
std::string FailedToSetDataMessage(const std::string& name);
// The same, naming where the store keeps its values: "Failed to set data
// for '<name>' in <file>".
std::string FailedToSetDataMessage(const std::string& name, const std::string& file);

} // namespace lumeria

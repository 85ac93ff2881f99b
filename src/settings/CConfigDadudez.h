#pragma once

#include "settings/CFileStringList.h"

#include <string>

// Named access to config_Dadudez.dat: reserved entry, login, password, keep flag.
class CConfigDadudez
{
public:
    static constexpr const char* kFileName = "config_Dadudez.dat";

    // folder: the executable's folder, ending with "/". Loads the file; a missing or
    // damaged file gives four empty entries.
    explicit CConfigDadudez(const std::string& folder);

    std::string GetReserved() const { return m_entries.Get(0); }
    std::string GetLogin() const { return m_entries.Get(1); }
    std::string GetPassword() const { return m_entries.Get(2); }
    bool IsKeepPassword() const;

    void SetLogin(std::string text) { m_entries.Set(1, std::move(text)); }
    void SetPassword(std::string text) { m_entries.Set(2, std::move(text)); }
    void SetKeepPassword(bool keep);

    // Writes folder + kFileName scrambled with its checksum line, owner-only (0600).
    int Save(const std::string& folder);

private:
    CFileStringList m_entries;
};

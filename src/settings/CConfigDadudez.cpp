#include "settings/CConfigDadudez.h"

namespace
{
constexpr std::size_t EntryCount = 4;
constexpr const char* Keep = "KEEP";
constexpr const char* NoKeep = "NOKEEP";
} // namespace

CConfigDadudez::CConfigDadudez(const std::string& folder)
{
    // A missing or damaged file simply means no remembered login: the defaults below.
    m_entries.Load(folder + FileName, true, true);
    while (m_entries.Count() < EntryCount) {
        m_entries.Append({});
    }
}

bool CConfigDadudez::IsKeepPassword() const
{
    return m_entries.Get(3) == Keep;
}

void CConfigDadudez::SetKeepPassword(bool keep)
{
    m_entries.Set(3, keep ? Keep : NoKeep);
}

int CConfigDadudez::Save(const std::string& folder)
{
    // The file holds the password, scrambled but not encrypted: owner only.
    return m_entries.SaveAs(folder + FileName, true, true, CFileStringList::OwnerOnlyFileMode);
}

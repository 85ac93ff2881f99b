#include "settings/CConfigDadudez.h"

namespace {
constexpr std::size_t kEntryCount = 4;
constexpr const char* kKeep = "KEEP";
constexpr const char* kNoKeep = "NOKEEP";
}  // namespace

CConfigDadudez::CConfigDadudez(const std::string& folder)
{
    // A missing or damaged file simply means no remembered login: the defaults below.
    m_entries.Load(folder + kFileName, true, true);
    while (m_entries.Count() < kEntryCount) {
        m_entries.Append({});
    }
}

bool CConfigDadudez::IsKeepPassword() const
{
    return m_entries.Get(3) == kKeep;
}

void CConfigDadudez::SetKeepPassword(bool keep)
{
    m_entries.Set(3, keep ? kKeep : kNoKeep);
}

int CConfigDadudez::Save(const std::string& folder)
{
    // The file holds the password, scrambled but not encrypted: owner only.
    return m_entries.SaveAs(folder + kFileName, true, true, CFileStringList::kOwnerOnlyFileMode);
}

#include "web/WebGlobal.h"

#include <winsock2.h>

// The exchange trusts the Windows certificate store through the system's chain engine: the
// run holds no store of its own, only Winsock's set-up.
class TrustStores
{ };

WebGlobalInit::WebGlobalInit()
    : m_ok(false)
{
    WSADATA data;
    m_ok = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

WebGlobalInit::~WebGlobalInit()
{
    if (m_ok) {
        WSACleanup();
    }
}

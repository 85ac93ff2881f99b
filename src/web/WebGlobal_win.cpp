#include "web/WebGlobal.h"

// WinINet trusts the Windows certificate store by itself: the run holds no store of its own.
class TrustStores {};

WebGlobalInit::WebGlobalInit()
    : m_ok(true)
{
}

WebGlobalInit::~WebGlobalInit() = default;

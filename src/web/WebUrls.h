#pragma once

#include "web/Endpoints.h"

#include <cstdint>
#include <string>

// The URL of one exchange: the production or (testMode) staging origin, then
// "/apps2/index.php4?p=<operation>", "&id=<id>" when id is not empty, extraQuery (with a
// "&" put in front unless it has one) and "&login=...&password=...". login, password and id
// are percent-encoded; extraQuery goes in as given, its caller encodes its values.
std::string ExchangeUrl(const Endpoints& endpoints, bool testMode, int32_t operation,
                        const std::string& login, const std::string& password, const std::string& id,
                        const std::string& extraQuery);

// The probe's URL: the production exchange path with an empty "p", or in testMode the probe
// test origin's "/apps3/?pa=11&pw=...&lg=...".
std::string ProbeUrl(const Endpoints& endpoints, bool testMode);

/*
 * Turns any exception thrown by the work into the error-web token.
 */
#include "flows/GuardedWork.h"

#include "web/WebExchange.h"

std::string GuardedWork(const std::function<std::string()>& work)
{
    try {
        return work();
    } catch (...) {
        return Token::kErrorWeb;
    }
}

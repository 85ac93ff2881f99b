#include "ui/RunWebExchange.h"

#include "ui/DlAnimAttente.h"
#include "ui/UiThreadQueue.h"
#include "web/WebExchange.h"

#include <exception>
#include <system_error>
#include <thread>

std::string RunBusy(QWidget* owner, std::function<std::string()> work)
{
    DlAnimAttente busy(owner);
    UiThreadQueue toUi;
    std::string result;
    const auto guardedWork = [&work]() -> std::string {
        try {
            return work();
        } catch (const std::exception&) {
            return Token::ErrorWeb;
        }
    };

    std::thread worker;
    try {
        worker = std::thread([&] {
            result = guardedWork();
            toUi.Post([&busy] { busy.OnExchangeDone(); });
        });
    } catch (const std::system_error&) {
        // No thread to be had: do the work here rather than show a dialog nobody will end.
        return guardedWork();
    }
    busy.exec();
    // The worker's last act was the post that ended the dialog, so this returns at once.
    worker.join();
    return result;
}

std::string RunWebExchange(QWidget* owner, const Endpoints& endpoints, bool testMode,
                           int32_t operation, const std::string& login,
                           const std::string& password, const std::string& id,
                           const std::string& extraQuery)
{
    return RunBusy(owner, [=] {
        return WebExchange(endpoints, testMode, operation, login, password, id, extraQuery);
    });
}

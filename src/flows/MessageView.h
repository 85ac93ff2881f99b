#pragma once

#include <string>

// Every box the operator sees has one OK button and a stop or an information icon.
enum class MessageIcon
{
    Stop,
    Information,
};

// A window that can show a message box it owns. Texts are Windows-1252; "\r\n" breaks a
// line. Returns once the operator has closed the box.
class MessageView
{
public:
    virtual ~MessageView() = default;
    virtual void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) = 0;
};

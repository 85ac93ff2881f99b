#pragma once

#include "flows/Journal.h"
#include "flows/MessageView.h"
#include "terminal/LinkReport.h"

#include <array>
#include <chrono>
#include <string>
#include <vector>

// One run of a console flow as the journal keeps it. Texts are Windows-1252.
struct RunRecord
{
    std::string flow;  // "dadudeznisation" or "vidange"
    std::string login;
    std::string eventLabel{};
    std::string eventId{};
    std::string performanceDate{};
    std::string performanceId{};
    LinkReport terminal{};
    // The web exchange that failed the run, described, with what was wrong in its answer.
    std::string webCause{};
    // Why the run ended short when neither the terminal nor the service did it.
    std::string otherCause{};
    // The last box the operator saw during the run; empty when none.
    std::string box{};
    std::array<bool, 3> lamps{};  // by Stage, at the end of the run
    std::chrono::milliseconds duration{};
};

// The record's fields, in the journal's words and order.
std::vector<JournalField> RunRecordFields(const RunRecord& record);

// Shows each box through the view and keeps its text for the run's record.
class RecordedBoxes final : public MessageView
{
public:
    RecordedBoxes(MessageView& view, std::string& lastBox)
        : m_view(view)
        , m_lastBox(lastBox)
    { }

    void ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon) override
    {
        m_lastBox = text;
        m_view.ShowMessage(text, caption, icon);
    }

private:
    MessageView& m_view;
    std::string& m_lastBox;
};

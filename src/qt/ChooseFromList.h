#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// Lets the operator pick one of the lines in a DlListClick over `owner`. Returns the row
// chosen, or nothing when the operator gave up.
std::optional<std::size_t> ChooseFromList(QWidget* owner, const std::vector<std::string>& lines,
                                          const QString& caption);
